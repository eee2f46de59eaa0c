#pragma once
// Captures the program's message boxes for the life of the object and answers them from a queue
// (Ok / Yes when the queue is empty).
#include "platform/shell/Messages.h"

#include <deque>
#include <vector>

namespace tv::test {

class MessageCapture {
public:
    MessageCapture() {
        previous_ = tv::shell::SetMessageHandler([this](const tv::shell::MessageRequest& r) {
            shown.push_back(r);
            if (!answers.empty()) {
                const auto a = answers.front();
                answers.pop_front();
                return a;
            }
            return r.buttons == tv::shell::MsgButtons::Ok || r.buttons == tv::shell::MsgButtons::OkCancel
                       ? tv::shell::MsgAnswer::Ok
                       : tv::shell::MsgAnswer::Yes;
        });
    }
    ~MessageCapture() { tv::shell::SetMessageHandler(std::move(previous_)); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList Texts() const {
        QStringList t;
        for (const auto& r : shown) t << r.text;
        return t;
    }

    std::vector<tv::shell::MessageRequest> shown;
    std::deque<tv::shell::MsgAnswer> answers;

private:
    tv::shell::MessageHandler previous_;
};

}  // namespace tv::test
