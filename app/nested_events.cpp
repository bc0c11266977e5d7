#include "app/nested_events.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

namespace nested_events {
namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> then;
};

// The handlers running now, and what waits for the last of them; both belong to the
// user-interface thread.
int depth = 0;
std::vector<Waiting> waiting;

void Queue(QObject* context, std::function<void()> then) { QTimer::singleShot(0, context, std::move(then)); }

void ReleaseWaiting() {
    for (Waiting& entry : std::exchange(waiting, {}))
        if (entry.context) Queue(entry.context, std::move(entry.then));
}

}  // namespace

HandlerScope::HandlerScope() { ++depth; }

HandlerScope::~HandlerScope() {
    if (--depth == 0) ReleaseWaiting();
}

void ProcessPending() {
    HandlerScope nested;
    QCoreApplication::processEvents();
}

bool Running() { return depth > 0; }

void AfterHandlers(QObject* context, std::function<void()> then) {
    if (depth == 0) Queue(context, std::move(then));
    else waiting.push_back({context, std::move(then)});
}

}  // namespace nested_events
