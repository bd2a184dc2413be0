#include <unordered_map>
#include <utility>

#include "platform/linux/folder_watch.h"
#include "platform/simulated/input_watch.h"

namespace quorvane {

// The folder's watch tells through the event loop, so that a tick whose
// inputs did not change asks the file system nothing. A change written
// while the loop runs a tick is seen at the tick after.
struct InputWatch::State {
    explicit State(std::filesystem::path path)
        : folder(std::move(path)), watch([this](int changedWatch, const std::string& name) {
              // Events of a watch given up may still be on their way.
              if (changedWatch != -1 && changedWatch != folderWatch)
                  return;
              if (!name.empty()) {
                  if (const auto it = stale.find(name); it != stale.end())
                      it->second = true;
                  return;
              }
              for (auto& entry : stale)
                  entry.second = true;
              // The folder itself changed, or went: watched again at the
              // next question.
              if (changedWatch == folderWatch) {
                  watch.Remove(folderWatch);
                  folderWatch = -1;
              }
          })
    {
    }

    std::filesystem::path folder;
    linux_backend::FolderWatch watch;
    int folderWatch = -1;
    // Each input read so far, and whether it changed since.
    std::unordered_map<std::string, bool> stale;
};

InputWatch::InputWatch(const std::filesystem::path& folder) : state_(std::make_unique<State>(folder))
{
    state_->folderWatch = state_->watch.Add(folder);
}

InputWatch::~InputWatch() = default;

bool InputWatch::TakeChange(const std::string& name)
{
    State& s = *state_;
    if (s.folderWatch < 0) {
        const int watch = s.watch.Add(s.folder);
        if (watch < 0)
            return true;
        s.folderWatch = watch;
        for (auto& entry : s.stale)
            entry.second = true;
    }
    const auto [it, added] = s.stale.try_emplace(name, false);
    return added || std::exchange(it->second, false);
}

} // namespace quorvane
