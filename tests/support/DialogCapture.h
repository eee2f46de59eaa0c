#pragma once
// Captures the program's file questions and modal dialogs for the life of the object. File
// questions are answered from a queue, then with `otherwise`; a modal dialog is answered by the
// latest runner given for its class. A question or dialog a capture does not answer goes to the
// capture it replaced (so captures nest), and without one the real dialog runs.
#include "platform/shell/FileDialogs.h"
#include "platform/shell/ModalDialog.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tv::test {

class DialogCapture {
public:
    DialogCapture() {
        previousFiles_ =
            tv::shell::SetFileHandler([this](const tv::shell::FileRequest& r) -> std::optional<QStringList> {
                asked.push_back(r);
                if (!files.empty()) {
                    QStringList answer = std::move(files.front());
                    files.pop_front();
                    return answer;
                }
                if (otherwise) return otherwise;
                if (previousFiles_) return previousFiles_(r);
                return std::nullopt;
            });
        previousModal_ = tv::shell::SetModalHandler([this](QDialog& dialog) -> std::optional<int> {
            for (auto it = runners_.rbegin(); it != runners_.rend(); ++it)
                if (const std::optional<int> result = (*it)(dialog)) return result;
            if (previousModal_) return previousModal_(dialog);
            return std::nullopt;
        });
    }
    ~DialogCapture() {
        tv::shell::SetFileHandler(std::move(previousFiles_));
        tv::shell::SetModalHandler(std::move(previousModal_));
    }
    DialogCapture(const DialogCapture&) = delete;
    DialogCapture& operator=(const DialogCapture&) = delete;

    // Queues the answer of one file question: the file chosen (empty: cancelled).
    void AnswerFile(const QString& path) { files.push_back(path.isEmpty() ? QStringList{} : QStringList{path}); }
    // Answers every file question once the queue is empty with `path` (empty: cancelled).
    void AlwaysAnswer(const QString& path) { otherwise = path.isEmpty() ? QStringList{} : QStringList{path}; }

    // Runs each modal dialog of class D with `run` in place of its own run: `run` answers the
    // dialog's result, or nothing to let the dialog run. The latest runner given is asked first.
    template <class D>
    void OnModal(std::function<std::optional<int>(D&)> run) {
        runners_.push_back([run = std::move(run)](QDialog& dialog) -> std::optional<int> {
            D* d = dynamic_cast<D*>(&dialog);
            if (!d) return std::nullopt;
            return run(*d);
        });
    }

    std::vector<tv::shell::FileRequest> asked;
    std::deque<QStringList> files;
    std::optional<QStringList> otherwise;

private:
    std::vector<std::function<std::optional<int>(QDialog&)>> runners_;
    tv::shell::FileHandler previousFiles_;
    tv::shell::ModalHandler previousModal_;
};

}  // namespace tv::test
