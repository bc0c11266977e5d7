#pragma once
// Child windows for the tests of the main window: they record what the main window asks of
// them and close when told, or only after being asked to cancel a given number of times, as a
// window with running work does.

#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/child_window_makers.h"
#include "app/my_base_form.h"

class FakeChild final : public MyBaseForm {
public:
    FakeChild(MyBaseForm* opener, int cancelsBeforeClose = 0)
        : MyBaseForm(opener), cancelsBeforeClose_(cancelsBeforeClose) {}

    void ChildClosed(MyBaseForm* child, int result) override {
        childClosedCalls.push_back({child, result});
    }
    void CancelWork() override {
        ++cancelCalls;
        if (cancelCalls > cancelsBeforeClose_) CloseForm();
    }

    std::vector<std::pair<MyBaseForm*, int>> childClosedCalls;
    int cancelCalls = 0;

private:
    int cancelsBeforeClose_;
};

// Records every window the makers were asked for.
struct WindowRequests {
    struct Request {
        std::string kind;
        int connectType = -1;
        std::optional<std::string> dialNumber;
    };
    std::vector<Request> requests;
    std::vector<FakeChild*> made;
    // When set, every window made closes itself from the event loop with this result.
    std::optional<int> closeWithResult;

    ChildWindowMakers Makers() {
        ChildWindowMakers makers;
        makers.readWindow = [this](MyBaseForm* opener, int connectType, const std::optional<std::string>& dial) {
            requests.push_back({"read", connectType, dial});
            return Make(opener);
        };
        makers.dialListWindow = [this](MyBaseForm* opener) {
            requests.push_back({"dialList", -1, std::nullopt});
            return Make(opener);
        };
        makers.deviceListWindow = [this](MyBaseForm* opener, int mode) {
            requests.push_back({"deviceList", mode, std::nullopt});
            return Make(opener);
        };
        return makers;
    }

private:
    FakeChild* Make(MyBaseForm* opener) {
        auto* child = new FakeChild(opener);
        made.push_back(child);
        if (closeWithResult) {
            const int result = *closeWithResult;
            QTimer::singleShot(0, child, [child, result] {
                child->SetResult(result);
                child->CloseForm();
            });
        }
        return child;
    }
};
