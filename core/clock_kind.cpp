/*
 * Maps an operation name to its position in kOperationNames, which is also its image index.
 */
#include "core/clock_kind.h"

namespace quorvane {

std::optional<int> OperationImageIndex(std::string_view operationName)
{
    for (std::size_t i = 0; i < kOperationNames.size(); ++i)
        if (kOperationNames[i] == operationName)
            return static_cast<int>(i);
    return std::nullopt;
}

} // namespace quorvane
