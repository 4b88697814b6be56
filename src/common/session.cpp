/*
 * Hands out the one Session of the process, built on the first call.
 */
#include "common/session.h"

Session& CurrentSession()
{
    static Session session;
    return session;
}
