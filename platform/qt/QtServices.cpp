#include "platform/qt/QtServices.h"

#include "platform/qt/QtModalHost.h"
#include "platform/qt/QtSizeSources.h"
#include "platform/qt/QtSpeedSources.h"
#include "platform/qt/SizeDialogViews.h"
#include "platform/qt/SpeedDialogViews.h"
#include "sizesources/SizeSources.h"
#include "speedsources/SpeedSources.h"

namespace zovorad {

// Holds every service object that the factories refer to.
struct TQtSources::TImpl {
    explicit TImpl(const TQtServiceContext& AContext) : Context(AContext) {}

    TQtServiceContext Context;
    std::unique_ptr<ISizeSources> SizeSources;
    std::unique_ptr<ISpeedSources> SpeedSources;
};

TQtSources::TQtSources(const TQtServiceContext& Context) : FImpl(std::make_unique<TImpl>(Context)) {
    // The size sources over the Linux services, and their dialogs' views.
    FImpl->SizeSources = std::make_unique<TQtSizeSources>(Context.Host, Context.Boxes);
    RegisterSizeDialogViews(Context.Host);
    // The speed sources with the Linux network cards, and their dialogs' views.
    FImpl->SpeedSources =
        std::make_unique<TQtSpeedSources>(Context.Host, Context.Boxes, Context.Locale);
    RegisterSpeedDialogViews(Context.Host);
}

TQtSources::~TQtSources() = default;

ISizeSources* TQtSources::SizeSources() const {
    return FImpl->SizeSources.get();
}

ISpeedSources* TQtSources::SpeedSources() const {
    return FImpl->SpeedSources.get();
}

} // namespace zovorad
