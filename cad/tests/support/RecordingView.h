/*
 * Plays a drawing view of fixed size for the tools under test. Drawing goes through the base class
 * into its ordered call list, while requests to the view itself go into separate lists and
 * counters here, so the order between the two kinds is not kept. Zoom requests are recorded
 * without being carried out, and the mapping stays as it was. Answers a tool waits for, such as a
 * menu choice, are set by the test beforehand.
 */
#pragma once
// A drawing view for tests: records what is drawn on it (as RecordingCanvas)
// and what is asked of it (repaints, zooms, capture, cursor, XOR rectangles,
// text boxes). Its mapping is RecordingCanvas's, with the world origin at
// the bottom-left pixel; the visible box follows from the client size.

#include "cad/tests/support/RecordingCanvas.h"
#include "cad/vcDrawingView.h"

#include <QString>

#include <array>
#include <cfloat>
#include <deque>
#include <vector>

class RecordingView : public RecordingCanvasOf<vcDrawingView> {
public:
    struct Zoom {
        geBox2 box;
        double margin = 0.0;
    };

    explicit RecordingView(double scale = 10.0, int clientWidth = 800, int clientHeight = 600)
        : RecordingCanvasOf<vcDrawingView>(scale, clientHeight), width_(clientWidth), height_(clientHeight)
    {
        // Worked out once from the constructor's values: 800 by 600 pixels at scale 10 show the
        // world box from (0, 0) to (80, 60). A later SetScale changes the mapping but not this
        // box.
        visible_ = geBox2(0.0, 0.0, width_ / scale, height_ / scale);
    }

    gePoint2 PixelToWorld(const vcPixel& pixel) const override
    {
        // Undoes WorldToPixel up to its rounding, which needs the same client height here and in
        // the base. At scale 10 and height 600, pixel (20, 579) gives (2, 2).
        return gePoint2(pixel.x / Scale(), (height_ - pixel.y - 1) / Scale());
    }
    const geBox2& GetVisibleBox() const override { return visible_; }
    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }

    void InvalidateView(bool erase) override { ++invalidations; }
    void InvalidateBox(const geBox2& box, int inflate) override { invalidatedBoxes.push_back(box); }
    void UpdateNow() override { ++updates; }
    void ZoomToBox(const geBox2& box, double margin) override { zooms.push_back({box, margin}); }
    void ZoomToJob(double margin) override { jobZooms.push_back(margin); }
    void ZoomAbout(int px, int py, int steps) override { zoomSteps.push_back({px, py, steps}); }
    void DrawPixelRect(const vcPixel& a, const vcPixel& b, bool dotted, utColourRef colour) override
    {
        // Kept apart from the base's call list, with the corners only; style and colour are
        // dropped.
        xorRects.push_back({a, b});
    }
    bool DrawTextBox(const QString& text, int x, int y, vcPixelRect* box, std::unique_ptr<vcSavedPixels>* saved,
                     const TextBoxStyle&) override
    {
        // An empty text records nothing and leaves both outputs untouched.
        if (text.isEmpty())
            return false;
        texts.push_back(text);
        textBoxes.push_back({text, x, y});
        // The size does not depend on the text, so tests can predict it: a box asked for at (10,
        // 20) is always {8, 18, 50, 50}.
        const vcPixelRect drawn{x - 2, y - 2, x + 40, y + 30};
        if (box != nullptr)
            *box = drawn;
        if (saved != nullptr)
            *saved = SaveBackground(drawn);
        return true;
    }
    std::unique_ptr<vcSavedPixels> SaveBackground(const vcPixelRect& rect) override
    {
        // Holds the rectangle only, as there are no painted pixels to keep; RestoreBackground just
        // counts.
        auto saved = std::make_unique<vcSavedPixels>();
        saved->rect = rect;
        return saved;
    }
    void RestoreBackground(const vcSavedPixels&) override { ++restores; }
    // Records the menu and answers from the queue (nothing chosen when it
    // is empty).
    vcMenuChoice TrackPopupMenu(const vcPopupMenu& menu, const vcPixel& pixel) override
    {
        menus.push_back(menu);
        menuPixels.push_back(pixel);
        if (menuAnswers.empty())
            return {};
        // Copied before the pop, which destroys the queue's front element. Answers are used up
        // first in, first out, one for each menu shown.
        const vcMenuChoice answer = menuAnswers.front();
        menuAnswers.pop_front();
        return answer;
    }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    bool HasMouseCapture() const override { return captured; }
    void SetCursor(int cursorId) override
    {
        cursor = cursorId;
        // The cursor field holds the latest one, this list every one set, repeats included.
        cursors.push_back(cursorId);
    }

    int invalidations = 0;
    int updates = 0;
    int restores = 0;
    bool captured = false;
    int cursor = 0;
    std::vector<geBox2> invalidatedBoxes;
    std::vector<Zoom> zooms;
    std::vector<double> jobZooms;
    std::vector<std::array<int, 3>> zoomSteps;
    std::vector<std::pair<vcPixel, vcPixel>> xorRects;
    std::vector<QString> texts;
    struct TextBox {
        QString text;
        int x = 0;
        int y = 0;
    };
    std::vector<TextBox> textBoxes;
    std::vector<int> cursors;
    std::vector<vcPopupMenu> menus;
    std::vector<vcPixel> menuPixels;
    std::deque<vcMenuChoice> menuAnswers;

private:
    int width_;
    int height_;
    geBox2 visible_;
};
