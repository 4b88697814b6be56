/*
 * Counts the living DeviceConversation objects, so overlapping conversations report running until
 * the last ends.
 */
#include "core/device_conversation.h"

namespace {
int g_conversations = 0;
}

DeviceConversation::DeviceConversation()
{
    ++g_conversations;
}

DeviceConversation::~DeviceConversation()
{
    --g_conversations;
}

bool DeviceConversationRunning()
{
    return g_conversations > 0;
}
