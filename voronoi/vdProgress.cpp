/*
 * Counts the live bars and makes new ones through one replaceable factory, so a computation can
 * show progress without knowing the window class.
 */
#include "voronoi/vdProgress.h"

namespace {

int& LiveBars()
{
    static int count = 0;
    return count;
}

vdProgress::Factory& CurrentFactory()
{
    // Starts out empty, so Create answers null until SetFactory has supplied one.
    static vdProgress::Factory factory;
    return factory;
}

} // namespace

vdProgress::vdProgress()
{
    ++LiveBars();
}

vdProgress::~vdProgress()
{
    --LiveBars();
}

int vdProgress::LiveCount()
{
    return LiveBars();
}

std::unique_ptr<vdProgress> vdProgress::Create(const QString& text)
{
    const Factory& factory = CurrentFactory();
    return factory ? factory(text) : nullptr;
}

vdProgress::Factory vdProgress::SetFactory(Factory factory)
{
    Factory previous = std::move(CurrentFactory());
    CurrentFactory() = std::move(factory);
    return previous;
}
