/*
 * Measures how long the user has been idle as the tick count now minus the tick of the last input,
 * with both calls reached through an IdleApi so that CreateIdleTimeSource can be given other
 * functions.
 */
#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

class LastInputIdleTime : public IdleTimeSource {
public:
    explicit LastInputIdleTime(const IdleApi& api) : api_(api) {}

    std::optional<std::int32_t> IdleMilliseconds() override
    {
        LASTINPUTINFO info{};
        info.cbSize = sizeof(LASTINPUTINFO); // 8
        // A failed query gives no value rather than zero.
        if (!api_.getLastInputInfo(&info))
            return std::nullopt;
        // Input that arrives between the two readings gives a small negative span.
        return TickDifference(api_.getTickCount(), info.dwTime);
    }

private:
    IdleApi api_;
};

} // namespace

std::int32_t TickDifference(DWORD now, DWORD earlier)
{
    // Unsigned subtraction keeps the span right across the 32-bit wrap: now 5 and earlier
    // 0xFFFFFFFB give 10.
    const std::uint32_t difference = static_cast<std::uint32_t>(now) - static_cast<std::uint32_t>(earlier);
    return static_cast<std::int32_t>(difference); // two's complement: modulo 2^32
}

IdleApi IdleApi::System() { return {&::GetTickCount, &::GetLastInputInfo}; }

std::unique_ptr<IdleTimeSource> CreateIdleTimeSource(const IdleApi& api)
{
    return std::make_unique<LastInputIdleTime>(api);
}

} // namespace quorvane::windows_backend
