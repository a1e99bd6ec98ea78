// Reader and writer of INI files with the rules of the Windows profile functions, for
// "Settings.ini". A TIniFile only names the file: every call reads the file afresh, and
// every write rewrites it at once, so nothing is cached between calls.
//
// Reading: section and key names match without regard to case; the first matching
// section and, within it, the first matching "key=value" line count; blanks (spaces,
// tabs) around a value are dropped, then one pair of enclosing double or single quotes;
// the value is cut to 2047 characters. Lines starting with ";" are comments. A missing
// file, section or key gives the default; a key present with an empty value gives "".
// Line ends CR LF, LF or CR are accepted, and a leading UTF-8 byte-order mark is skipped.
//
// Writing replaces the key's line, or adds "key=value" after the last entry of its
// section, or adds the section at the end; a missing file is created. Every other byte
// of the file stays as it was; added lines end in CR LF. A value is written up to its
// first CR, LF or NUL, which would otherwise end the line and start new entries. The
// new content replaces the file in one step (TNewFile), so a failed write leaves the
// previous file whole, a link of the file's name is replaced and never written through,
// and a special file of that name is never opened. The read-only emulation of
// FileSystem.h applies: a read-only file is not written.
#pragma once

#include <cstdint>
#include <string>

class TIniFile {
public:
    // Names the file; opens nothing.
    explicit TIniFile(std::string FileName) : FFileName(std::move(FileName)) {}

    // The file name as given.
    const std::string& FileName() const { return FFileName; }
    // The value of Key in Section, or Default when there is none.
    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& DefaultValue) const;
    // The value read as an integer (decimal with optional sign, or hexadecimal after "$",
    // "0x" or "x"); Default when the key is missing or the value does not convert.
    std::int32_t ReadInteger(const std::string& Section, const std::string& Key,
                             std::int32_t DefaultValue) const;
    // Writes Key=Value into Section; raises EWriteError "Unable to write to %s" with the
    // file name when the file cannot be written.
    void WriteString(const std::string& Section, const std::string& Key,
                     const std::string& Value) const;
    // Writes the value as decimal text through WriteString.
    void WriteInteger(const std::string& Section, const std::string& Key, std::int32_t Value) const;

private:
    std::string FFileName;
};

// TryStrToInt (TextUtils.h), or Default when S does not convert.
std::int32_t StrToIntDef(const std::string& S, std::int32_t DefaultValue);
