#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

class FixedRegionalFormat : public RegionalFormatSource {
public:
    RegionalFormat Current() override { return {}; }
};

} // namespace

std::unique_ptr<RegionalFormatSource> CreateRegionalFormatSource() { return std::make_unique<FixedRegionalFormat>(); }

} // namespace quorvane::linux_backend
