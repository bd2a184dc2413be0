# Sourced by windows-wine.sh. Type-checks every unit of the user interface
# as the Windows build compiles it: MinGW-w64 in C++20 with -fsyntax-only,
# the *_windows.cpp files in place of the *_posix.cpp ones, against the Qt 6
# headers that Debian ships. It finds Windows-only faults in our own code
# (a unit that includes <windows.h>, code chosen for Windows, names that
# clash with Windows' macros); it does not link, run moc, or use Qt's own
# Windows build of its headers, so it is no proof that the program builds
# and runs on Windows.
windows_ui_check() {
  local root=$1 qt=/usr/include/x86_64-linux-gnu/qt6
  [[ -f "$qt/QtWidgets/QWidget" ]] || { echo "windows-wine: the Qt 6 headers (qt6-base-dev) are missing" >&2; return 1; }
  local version
  version=$(sed -n 's/^project(Quorvane VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
  local flags=(-fsyntax-only -std=c++20 -Wall -Wextra -Werror -I"$root"
    -isystem "$qt" -isystem "$qt/QtCore" -isystem "$qt/QtGui" -isystem "$qt/QtWidgets" -isystem "$qt/QtSvg"
    -DQT_CORE_LIB -DQT_GUI_LIB -DQT_WIDGETS_LIB -DUNICODE -D_UNICODE "-DQUORVANE_VERSION=\"$version\"")
  local units=()
  mapfile -t units < <(cd "$root" && ls ui/*.cpp ui/startup/*.cpp | grep -v '_posix\.cpp$')
  local log status=0
  log=$(mktemp)
  (cd "$root" && printf '%s\0' "${units[@]}" |
    xargs -0 -n 1 -P "$(nproc)" x86_64-w64-mingw32-g++-posix "${flags[@]}") >"$log" 2>&1 || status=$?
  if [[ $status != 0 ]]; then
    cat "$log" >&2
    rm -f "$log"
    echo "windows-wine: FAIL: the user interface does not compile for Windows" >&2
    return 1
  fi
  rm -f "$log"
  echo "windows-wine: the ${#units[@]} units of ui/ type-check for Windows (MinGW-w64, -fsyntax-only)"
}
