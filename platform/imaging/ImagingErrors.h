// Errors of the imaging layer: every reader, transform and writer failure is one of these.
#pragma once

#include <stdexcept>

// A picture that cannot be read, converted or written (no reader, damaged file, refused size).
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
