/*
 * Makes conversion jobs through one replaceable factory, held in a function-local static that
 * starts out empty.
 */
#include "import/PostScriptImportJob.h"

#include "geometry/vdContourGroup.h"

namespace {

PostScriptImportJob::Factory& TheFactory()
{
    static PostScriptImportJob::Factory factory;
    return factory;
}

} // namespace

PostScriptImportJob::~PostScriptImportJob() = default;

PostScriptImportJob::Factory PostScriptImportJob::SetFactory(Factory factory)
{
    // The old factory leaves the slot before the new one enters, so the caller can put it back
    // later.
    Factory previous = std::move(TheFactory());
    TheFactory() = std::move(factory);
    return previous;
}

bool PostScriptImportJob::IsAvailable()
{
    return static_cast<bool>(TheFactory());
}

std::unique_ptr<PostScriptImportJob> PostScriptImportJob::Run(const Request& request)
{
    return TheFactory() ? TheFactory()(request) : nullptr;
}
