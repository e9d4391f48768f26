/*
 * Stands in for the host and the form factory of the toolpath code and writes the calls it gets
 * into one list of strings, in call order. The constructor installs the object in both roles and
 * keeps what was there before; the destructor puts that back, so nested objects must end in
 * reverse order. A form it creates writes to the same list and must not outlive it.
 */
#pragma once
// Records how a toolpath kind opens its form: the form made by key, the
// tool box calls and the hosting arguments.

#include "machining/mcToolpath.h"
#include "machining/mcToolpathServices.h"

#include <string>
#include <vector>

class EditFormLog : public mcToolpathHost, public mcToolpathForms {
public:
    EditFormLog() : previousHost_(dz::machining::SetToolpathHost(this)), previousForms_(dz::machining::SetToolpathForms(this)) {}
    ~EditFormLog() override
    {
        dz::machining::SetToolpathHost(previousHost_);
        dz::machining::SetToolpathForms(previousForms_);
    }
    EditFormLog(const EditFormLog&) = delete;
    EditFormLog& operator=(const EditFormLog&) = delete;

    class Form : public mcToolpathEditForm {
    public:
        explicit Form(std::vector<std::string>& log) : log_(log) {}
        void LoadFromToolpath(mcToolpath& toolpath) override
        {
            log_.push_back("load " + toolpath.GetName().toStdString());
        }

    private:
        std::vector<std::string>& log_;
    };

    std::unique_ptr<mcToolpathEditForm> CreateEditForm(const QString& key) override
    {
        log.push_back("create " + key.toStdString());
        return std::make_unique<Form>(log);
    }
    bool HasMainFrame() const override { return true; }
    void ClearToolpathForms() override { log.push_back("clear forms"); }
    void ShowToolpathToolbox() override { log.push_back("show toolbox"); }
    // The form is taken over and destroyed when the call returns; only the three numbers are
    // logged.
    void ShowToolpathForm(std::unique_ptr<mcToolpathEditForm>, int group, int title, int image) override
    {
        log.push_back("show form " + std::to_string(group) + " " + std::to_string(title) + " " +
                      std::to_string(image));
    }

    std::vector<std::string> log;

private:
    mcToolpathHost* previousHost_;
    mcToolpathForms* previousForms_;
};
