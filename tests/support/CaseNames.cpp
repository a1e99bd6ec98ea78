/*
 * Turns each text into a case name of ASCII letters, digits and underscores, then makes it unique
 * against the names already given by trying numbered suffixes in order.
 */
#include "CaseNames.h"

#include <set>

namespace {

bool IsPlainByte(char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9');
}

} // namespace

std::vector<std::string> CaseNamesOf(const std::vector<std::string>& Texts) {
    std::vector<std::string> Names;
    std::set<std::string> Taken;
    for (const std::string& Text : Texts) {
        std::string Name = Text.empty() ? std::string("_") : Text;
        for (char& C : Name) {
            if (!IsPlainByte(C)) {
                C = '_';
            }
        }
        std::string Free = Name;
        // Example: the texts "a b", "a.b" and "a_b" all become "a_b", and are given "a_b", "a_b_2"
        // and "a_b_3"; an empty text starts as "_".
        for (int Number = 2; Taken.count(Free) != 0; ++Number) {
            Free = Name + "_" + std::to_string(Number);
        }
        Taken.insert(Free);
        Names.push_back(Free);
    }
    return Names;
}
