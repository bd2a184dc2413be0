#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

// The one exception class of the program. Whatever escapes an event handler
// or start-up is shown by the standard exception report with its message.
class AppError : public std::runtime_error {
public:
    explicit AppError(const std::string& message) : std::runtime_error(message) {}
};

// A text that does not convert into the value a cell should hold.
class ConversionError : public AppError {
public:
    using AppError::AppError;
};

} // namespace quorvane
