#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

class NoIdleTime : public IdleTimeSource {
public:
    std::optional<std::int32_t> IdleMilliseconds() override { return std::nullopt; }
};

} // namespace

std::unique_ptr<IdleTimeSource> CreateIdleTimeSource() { return std::make_unique<NoIdleTime>(); }

} // namespace quorvane::linux_backend
