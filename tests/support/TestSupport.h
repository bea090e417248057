// Test substitutes for the outside world of the window models.
#pragma once

#include "forms/Controls.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zovorad::test {

// Records every message box instead of showing it.
class TRecordingMessageBoxes : public IMessageBoxes {
public:
    struct TMessage {
        std::string Text;
        std::string Caption;
        TMsgIcon Icon = TMsgIcon::Information;
        std::string ButtonCaption; // ShowInformation only
    };

    void MessageBox(const std::string& Text, const std::string& Caption, TMsgIcon Icon) override {
        Messages.push_back({Text, Caption, Icon, {}});
    }
    void ShowInformation(const std::string& Title, const std::string& Message,
                         const std::string& ButtonCaption) override {
        Messages.push_back({Message, Title, TMsgIcon::Information, ButtonCaption});
    }

    std::vector<TMessage> Messages;
};

// Shows forms by running scripts: each ShowModal takes the next script, which
// acts as the user on the form (types, clicks). The form is then closed with
// its pending result, or with Cancel when none is pending (the close box).
class TScriptedHost : public IModalHost {
public:
    using TScript = std::function<void(TForm&)>;

    // Adds a script for the next form of type T.
    template <class T> void Expect(std::function<void(T&)> Script) {
        Scripts.push_back([Script](TForm& Form) {
            T* Typed = dynamic_cast<T*>(&Form);
            if (!Typed) {
                throw std::logic_error("a different form was shown");
            }
            Script(*Typed);
        });
    }

    TModalResult ShowModal(TForm& Form) override {
        ++Shown;
        if (Scripts.empty()) {
            throw std::logic_error("no script for a modal form");
        }
        TScript Script = std::move(Scripts.front());
        Scripts.erase(Scripts.begin());
        Script(Form);
        return Form.ModalResult == TModalResult::None ? TModalResult::Cancel : Form.ModalResult;
    }

    std::vector<TScript> Scripts;
    int Shown = 0;
};

// Clicks a button as the real modal loop does: a failure that leaves the
// handler goes to the default error box, and the form then closes when its
// pending result is set.
inline void UserClick(IMessageBoxes& Boxes, TButton& Button) {
    DispatchEvent(Boxes, [&] { Button.Click(); });
}

} // namespace zovorad::test
