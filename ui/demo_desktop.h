#pragma once

#include <QString>

#include <memory>

#include "platform/sim/sim_demo_world.h"

namespace prunko {

inline constexpr char16_t kDemoChatsFile[] = u"demo-chats.txt";

// The demo run's desktop, in every build without a real one: the simulated
// WeChat and QQ on `desktop` with the chats named in
// <app_data_dir>/demo-chats.txt (UTF-8; written with a few groups when
// missing).
std::unique_ptr<SimDemoWorld> StartDemoDesktop(SimDesktop& desktop, const QString& app_data_dir);

}  // namespace prunko
