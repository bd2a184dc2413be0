#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

class NoPowerStatus : public PowerStatusSource {
public:
    std::optional<PowerStatus> Read() override { return std::nullopt; }
};

} // namespace

std::unique_ptr<PowerStatusSource> CreatePowerStatusSource() { return std::make_unique<NoPowerStatus>(); }

} // namespace quorvane::linux_backend
