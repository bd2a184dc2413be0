#include "platform/windows/windows_backends.h"

namespace quorvane::windows_backend {
namespace {

// Windows announces a resume with WM_POWERBROADCAST to the program's
// windows; the user interface hears it there, so this part stays silent.
class SilentSystemEvents : public SystemEvents {
public:
    void OnResume(std::function<void()>) override {}
};

} // namespace

std::unique_ptr<SystemEvents> CreateSystemEvents() { return std::make_unique<SilentSystemEvents>(); }

} // namespace quorvane::windows_backend
