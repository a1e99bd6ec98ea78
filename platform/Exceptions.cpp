/*
 * Builds the fixed messages of the stream and list errors, appending the file name or the index
 * where the message needs one.
 */
#include "Exceptions.h"

EFOpenError::EFOpenError(const std::string& FileName)
    : EStreamError("Cannot open file " + FileName) {}

EFCreateError::EFCreateError(const std::string& FileName)
    : EStreamError("Cannot create file " + FileName) {}

EReadError::EReadError() : EStreamError("Stream read error") {}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

// Returned by value, for the caller to throw.
EWriteError EWriteError::UnableToWrite(const std::string& FileName) {
    return EWriteError("Unable to write to " + FileName);
}

EListError::EListError(int Index)
    : Exception("List index out of bounds (" + std::to_string(Index) + ")") {}
