#pragma once
// Stands in for the file dialogs while it lives: records every request and
// answers with the queued paths in turn, then with an empty text (the user
// cancelled).

#include "util/widgets/uiFileDialogs.h"

#include <QString>

#include <deque>
#include <vector>

class FileDialogsDouble : public uiFileDialogs {
public:
    FileDialogsDouble() : previous_(dz::util::SetFileDialogs(this)) {}
    ~FileDialogsDouble() override { dz::util::SetFileDialogs(previous_); }
    FileDialogsDouble(const FileDialogsDouble&) = delete;
    FileDialogsDouble& operator=(const FileDialogsDouble&) = delete;

    QString OpenFileName(const uiFileDialogRequest& request) override { return Answer(request); }
    QString SaveFileName(const uiFileDialogRequest& request) override { return Answer(request); }

    std::deque<QString> answers;
    std::vector<uiFileDialogRequest> requests;

private:
    QString Answer(const uiFileDialogRequest& request)
    {
        requests.push_back(request);
        if (answers.empty())
            return QString();
        QString answer = answers.front();
        answers.pop_front();
        return answer;
    }
    uiFileDialogs* previous_;
};
