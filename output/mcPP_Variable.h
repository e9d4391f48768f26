#pragma once
// The items an output line of a post-processor is made of: constant text,
// a character given by its code, and an instance of a master variable
// (mcPP_MasterVariable.h). Writing a line asks each item for its text and
// whether that text changed; constants always answer changed.

#include "platform/Export.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class DZ_EXPORT mcPP_Variable {
public:
    virtual ~mcPP_Variable() = default;

    // The item's text (nothing for a text variable never set) and whether it
    // changed since it was last written.
    virtual std::optional<QByteArray> GetText(bool& changed) = 0;
    // Appends the text a line writes now (what GetText gives, when it changed
    // or is written always), with GetText's effect on the changed flag;
    // false when that text stands for no number the item holds (a value
    // that is not finite).
    virtual bool AppendWritten(std::string& line);
    virtual bool IsOutputAlways() const { return true; }
    virtual bool Contains(const QString&) const { return false; }
    virtual void MarkChanged() {}

    // Set when storing the item's text failed.
    bool error = false;
};

class DZ_EXPORT mcPP_CharVariable : public mcPP_Variable {
public:
    explicit mcPP_CharVariable(unsigned char code) : code_(code) {}
    std::optional<QByteArray> GetText(bool& changed) override;
    bool AppendWritten(std::string& line) override
    {
        line += static_cast<char>(code_);
        return true;
    }

private:
    unsigned char code_;
};

class DZ_EXPORT mcPP_ConstantVariable : public mcPP_Variable {
public:
    explicit mcPP_ConstantVariable(const QByteArray& text) : text_(text), bytes_(text.toStdString()) {}
    std::optional<QByteArray> GetText(bool& changed) override;
    bool AppendWritten(std::string& line) override
    {
        line += bytes_;
        return true;
    }
    bool Contains(const QString& text) const override;

private:
    QByteArray text_;
    std::string bytes_;
};

class mcPP_MasterVariable;

// Writes the master's text by the master's output mode.
class DZ_EXPORT mcPP_InstanceVariable : public mcPP_Variable {
public:
    explicit mcPP_InstanceVariable(mcPP_MasterVariable* master);
    std::optional<QByteArray> GetText(bool& changed) override;
    bool AppendWritten(std::string& line) override;
    bool IsOutputAlways() const override;
    mcPP_MasterVariable* Master() const { return master_; }

private:
    mcPP_MasterVariable* master_;
};
