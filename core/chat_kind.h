#pragma once

namespace prunko {

// The two chat clients a chat window belongs to. The numbers are the ones
// the program has always used for them (a send record's 1 WeChat, 2 QQ).
enum class ChatKind { kWeChat = 1, kQq = 2 };

}  // namespace prunko
