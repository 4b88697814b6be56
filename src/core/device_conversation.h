#pragma once
// A conversation with an outside device (a fiscal register or printer) waits
// for its answers in a local event loop, and a timer firing there would run
// its work in the middle of the hand-over, on the same connection and inside
// its transaction. While a conversation runs the timers of the windows skip
// their tick; the next tick after it does the work.

class DeviceConversation {
public:
    DeviceConversation();
    ~DeviceConversation();
    DeviceConversation(const DeviceConversation&) = delete;
    DeviceConversation& operator=(const DeviceConversation&) = delete;
};

bool DeviceConversationRunning();
