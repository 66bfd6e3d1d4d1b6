#include "session.h"

// Returns the one Session, created on first use as a function-local static.
Session &session()
{
    static Session shared;
    return shared;
}
