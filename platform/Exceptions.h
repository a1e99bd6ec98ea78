// Runtime errors with the class library's names and messages. Every error the engine
// raises derives from Exception; Message() is the text the error box shows.
#pragma once

#include <exception>
#include <string>

// Root of every runtime error of the system.
class Exception : public std::exception {
public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    // The text shown to the user.
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Errors of files and streams.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened: "Cannot open file %s" with the name as given.
class EFOpenError : public EStreamError {
public:
    explicit EFOpenError(const std::string& FileName);
};

// A file that cannot be created: "Cannot create file %s" with the name as given.
class EFCreateError : public EStreamError {
public:
    explicit EFCreateError(const std::string& FileName);
};

// A read that delivered less than was asked for: "Stream read error".
class EReadError : public EStreamError {
public:
    EReadError();
    explicit EReadError(std::string Message) : EStreamError(std::move(Message)) {}
};

// A failed write: "Stream write error" by default; UnableToWrite gives the settings
// file's "Unable to write to %s".
class EWriteError : public EStreamError {
public:
    EWriteError();
    explicit EWriteError(std::string Message) : EStreamError(std::move(Message)) {}
    // "Unable to write to %s" with the file name.
    static EWriteError UnableToWrite(const std::string& FileName);
};

// A text that does not convert (to a number, a date ...); the caller gives the message.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// An index outside a list: "List index out of bounds (%d)" with the index.
class EListError : public Exception {
public:
    explicit EListError(int Index);
};
