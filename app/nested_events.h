#pragma once
// Events let through inside a handler. A handler that processes pending events has callers
// below it on the stack: a job waiting for the handler to return, a window whose method is
// still running. Whatever a nested event asks for that must wait for those callers (the
// program's close, above all) is put off until the last such handler has returned, and then
// carried out from the event loop.

#include <functional>

class QObject;

namespace nested_events {

// Processes the pending events, counted as a handler's nested loop.
void ProcessPending();
// Whether a handler is letting events through just now.
bool Running();
// Runs `then` from the event loop once no handler lets events through (at the next turn of
// the loop when none does); nothing when `context` is gone by then.
void AfterHandlers(QObject* context, std::function<void()> then);

}  // namespace nested_events
