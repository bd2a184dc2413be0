#include "ui/form_creation.h"

#include "ui/About.h"
#include "ui/Main.h"
#include "ui/Options.h"

TFMain* FMain = nullptr;
TFClock* FClock = nullptr;
TFCounter* FCounter = nullptr;
TFIdleTime* FIdleTime = nullptr;
TFBattery* FBattery = nullptr;
TFOptions* FOptions = nullptr;
TFAbout* FAbout = nullptr;

namespace quorvane {

void CreateForms(AppContext& context, const QStringList& arguments)
{
    FMain = new TFMain(context, arguments);
    // The clock editors take their places here, in this order:
    // FClock (TFClock), FCounter (TFCounter), FIdleTime (TFIdleTime),
    // FBattery (TFBattery).
    FOptions = new TFOptions(context);
    FAbout = new TFAbout(context);
}

void DestroyForms()
{
    delete FAbout;
    FAbout = nullptr;
    delete FOptions;
    FOptions = nullptr;
    // The clock editors are deleted here, before the main window.
    delete FMain;
    FMain = nullptr;
}

std::vector<std::pair<const char*, QWidget*>> ExistingForms()
{
    std::vector<std::pair<const char*, QWidget*>> forms;
    if (FMain)
        forms.emplace_back("FMain", FMain);
    // The clock editors are listed here.
    if (FOptions)
        forms.emplace_back("FOptions", FOptions);
    if (FAbout)
        forms.emplace_back("FAbout", FAbout);
    return forms;
}

} // namespace quorvane
