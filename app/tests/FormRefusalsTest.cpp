// The drawing and editing forms of the program, opened by their commands on
// a project with a rectangle selected: every value a form cannot take is
// named, with its text and what it must be, when its button is pressed,
// and nothing changes. A table of cases: counts and radii that once became
// another value without a word ("abc", "0" and "-5"), and, for each command
// that makes, moves or scales geometry, a value that takes its result
// beyond the drawing's reach, where the project could not store it.

#include "app/tests/FormSweepFixture.h"

#include "util/widgets/WindowText.h"
#include "util/widgets/uiControlId.h"
#include "util/widgets/uiNumberFields.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace dz::util;

namespace {

// Commands that open the forms.
constexpr int kCircle = 32787;
constexpr int kEllipse = 32829;
constexpr int kRectangle = 32827;
constexpr int kPolygon = 32828;
constexpr int kStar = 33155;
constexpr int kMove = 32925;
constexpr int kSize = 32926;
constexpr int kOffset = 32867;
constexpr int kJoin = 32994;
constexpr int kArray = 33133;

// Words of the messages, after the field's name.
constexpr const char* kNoWhole = "no es un número entero";
constexpr const char* kNoNumber = "no es un número:";
constexpr const char* kAboveZero = "tiene que ser mayor que cero";
constexpr const char* kBeyondReach = "el resultado llegaría a más de 1000000 unidades del origen";

struct Refusal {
    int command;
    // Radios clicked first (a rounded corner, a circular array, moves by
    // an offset).
    std::vector<int> choose;
    int field;
    const char* typed;
    const char* said;
};

const Refusal kRefusals[] = {
    // Counts and radii once replaced without a word.
    {kPolygon, {}, 1571, "abc", kNoWhole},
    {kPolygon, {}, 1571, "0", "tiene que estar entre 3 y 1000"},
    {kPolygon, {}, 1571, "-5", "tiene que estar entre 3 y 1000"},
    {kStar, {}, 1571, "abc", kNoWhole},
    {kStar, {}, 1571, "0", "tiene que estar entre 3 y 1000"},
    {kStar, {}, 1571, "-5", "tiene que estar entre 3 y 1000"},
    {kStar, {}, 1576, "abc", kNoWhole},
    {kStar, {}, 1576, "0", "tiene que estar entre 1 y 99"},
    {kStar, {}, 1576, "-5", "tiene que estar entre 1 y 99"},
    {kRectangle, {1451}, 1453, "abc", kNoNumber},
    {kRectangle, {1451}, 1453, "0", kAboveZero},
    {kRectangle, {1452}, 1453, "-5", kAboveZero},
    {kRectangle, {1451}, 1453, "60", "tiene que ser como máximo"},
    {kArray, {}, 1432, "abc", kNoWhole},
    {kArray, {}, 1432, "0", "tiene que ser como mínimo 1"},
    {kArray, {}, 1432, "-5", "tiene que ser como mínimo 1"},
    {kArray, {}, 1441, "abc", kNoWhole},
    {kArray, {}, 1441, "0", "tiene que ser como mínimo 1"},
    {kArray, {}, 1441, "-5", "tiene que ser como mínimo 1"},
    {kArray, {1431}, 1434, "abc", kNoWhole},
    {kArray, {1431}, 1434, "0", "tiene que ser como mínimo 2"},
    {kArray, {1431}, 1434, "-5", "tiene que ser como mínimo 2"},
    {kOffset, {}, 1014, "0", kAboveZero},
    {kOffset, {}, 1014, "-5", kAboveZero},
    {kJoin, {}, 1014, "0", kAboveZero},
    {kJoin, {}, 1014, "-5", kAboveZero},
    // Results beyond the drawing's reach.
    {kRectangle, {}, 1096, "10000000", kBeyondReach},
    {kEllipse, {}, 1097, "10000000", kBeyondReach},
    {kCircle, {}, 1008, "10000000", kBeyondReach},
    {kPolygon, {}, 1453, "10000000", kBeyondReach},
    {kStar, {}, 1453, "10000000", kBeyondReach},
    {kArray, {}, 1014, "10000000", kBeyondReach},
    {kArray, {1431}, 1006, "-900000", kBeyondReach},
    {kMove, {1568}, 1096, "2000000", kBeyondReach},
    {kSize, {}, 1097, "10000000", kBeyondReach},
    {kOffset, {}, 1014, "2000000", kBeyondReach},
};

QWidget* Find(QWidget& window, int id)
{
    for (QWidget* child : window.findChildren<QWidget*>())
        if (ControlId(child) == id && child->isVisibleTo(&window))
            return child;
    return nullptr;
}

struct FormRefusals : FormSweepFixture {
    void InspectWindow(const QString&, QWidget&) override {}

    // What a refusal must leave as it was: every object and the history.
    struct DrawingState {
        int objects = 0;
        int undos = 0;
        geBox2 square;
        bool operator==(const DrawingState&) const = default;
    };
    DrawingState State()
    {
        KorvaneCadDoc* document = GetCadDocument();
        DrawingState state;
        for (const auto& layer : document->GetLayerManager().GetLayers())
            state.objects += layer->Count();
        state.undos = document->GetUndoManager().GetUndoCount();
        state.square = document->GetLayerManager().FindObjectById(squareId)->GetBoundingBox();
        return state;
    }
};

} // namespace

TEST_F(FormRefusals, EachValueAFormCannotTakeIsNamedAndNothingChanges)
{
    Start();
    NewProject();
    Drawing();
    for (const Refusal& r : kRefusals) {
        SCOPED_TRACE(QStringLiteral("command %1, field %2, \"%3\"").arg(r.command).arg(r.field).arg(r.typed).toStdString());
        SelectSquare();
        app->Router().Execute(r.command);
        Settle();
        KorvaneAppToolbox* toolbox = Frame().DrawingToolbox();
        ASSERT_TRUE(toolbox->HasForm());
        QWidget& form = *toolbox->HostedForm();
        for (int id : r.choose) {
            ASSERT_NE(Find(form, id), nullptr) << id;
            QTest::mouseClick(Find(form, id), Qt::LeftButton, Qt::NoModifier, QPoint(6, Find(form, id)->height() / 2));
        }
        auto* field = qobject_cast<QLineEdit*>(Find(form, r.field));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(r.typed));
        Settle();
        auto* button = qobject_cast<QAbstractButton*>(Find(form, 1));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        const DrawingState before = State();
        const std::size_t messages = sink.Messages().size();
        button->click();
        Settle();
        ASSERT_EQ(sink.Messages().size(), messages + 1);
        const QString& text = sink.Messages()[messages].text;
        EXPECT_TRUE(text.contains(u'«' + FieldName(field).toHtmlEscaped() + u'»')) << text.toStdString();
        EXPECT_TRUE(text.contains(u'«' + QString::fromLatin1(r.typed) + u'»')) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(r.said))) << text.toStdString();
        EXPECT_FALSE(FieldName(field).contains(QStringLiteral("..."))) << FieldName(field).toStdString();
        EXPECT_EQ(WindowText(field), QString::fromLatin1(r.typed));
        EXPECT_TRUE(State() == before);
        toolbox->ClearForms();
        Frame().ShowDrawingToolbox();
        Settle();
    }
}
