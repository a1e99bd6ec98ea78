// Test helper: names for the cases of GoogleTest's parameterised suites, so that every
// build lists the same test names, each saying its case (ctest -N, ctest -R). Without a
// name generator a case is named after its parameter's bytes: pointers and padding.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The name generator of a suite whose case type names itself in a member Case (letters,
// digits and underscores; GoogleTest stops the program at a name that is not one, or that
// another case of the suite has):
//   INSTANTIATE_TEST_SUITE_P(Table, MyTest, ::testing::ValuesIn(kCases), TCaseName());
struct TCaseName {
    template <class TCase> std::string operator()(const testing::TestParamInfo<TCase>& Info) const {
        return Info.param.Case;
    }
};

// Case names made of Texts, one per text in the same order: every byte that is not an
// ASCII letter or digit becomes "_", and a name already given gets "_2", "_3" ... (the
// first free one), so that names made of different texts never collide.
std::vector<std::string> CaseNamesOf(const std::vector<std::string>& Texts);
