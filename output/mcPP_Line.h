#pragma once
// One output line of a post-processor section (its items in order) and one
// section (its name and lines).

#include "output/mcPP_Variable.h"
#include "platform/Export.h"

#include <memory>
#include <string>
#include <vector>

class DZ_EXPORT mcPP_Line {
public:
    void Add(std::unique_ptr<mcPP_Variable> item) { items_.push_back(std::move(item)); }
    // Appends the bytes the line writes now: every item's text that changed
    // or is written always. Changed-mode items are marked written. False
    // when a number written stands for no value it holds (not finite).
    bool AppendTo(std::string& bytes);
    const std::vector<std::unique_ptr<mcPP_Variable>>& Items() const { return items_; }

private:
    std::vector<std::unique_ptr<mcPP_Variable>> items_;
};

class DZ_EXPORT mcPP_Paragraph {
public:
    explicit mcPP_Paragraph(const QByteArray& name) : name_(name) {}
    void Add(std::unique_ptr<mcPP_Line> line) { lines_.push_back(std::move(line)); }
    const QByteArray& Name() const { return name_; }
    const std::vector<std::unique_ptr<mcPP_Line>>& Lines() const { return lines_; }

private:
    QByteArray name_;
    std::vector<std::unique_ptr<mcPP_Line>> lines_;
};
