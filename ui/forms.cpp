/*
 * Builds the seven windows at start-up into the global pointers that every window uses to reach
 * the others, deletes them again, and lists the ones that exist. CreateForms sets the
 * application-wide icon and font before the first window is built. DestroyForms undoes the
 * creation in reverse order. ExistingForms reads the same pointers, so it also reports the partial
 * set left when a constructor threw.
 */
#include "ui/form_creation.h"

#include <QApplication>

#include "ui/About.h"
#include "ui/Addbattery.h"
#include "ui/Addclock.h"
#include "ui/Addcounter.h"
#include "ui/Addidle.h"
#include "ui/Main.h"
#include "ui/Options.h"

// Each pointer is null until CreateForms assigns it and is null again after DestroyForms;
// ExistingForms skips the null ones.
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
    // Every window and message box carries the program's icon and the main
    // window's font size, Tahoma's 8 points.
    QApplication::setWindowIcon(ImageList::ApplicationIcon());
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    FMain = new TFMain(context, arguments);
    // The editors draw their operations with the main window's images.
    const ImageList& images = FMain->ImageList1();
    // The lambda holds a reference into FMain's image list, so FMain must outlive the four
    // editors; this is why DestroyForms deletes FMain last.
    const ImageSource imageSource = [&images](int index) { return images.Icon(index); };
    FClock = new TFClock(context, imageSource);
    FCounter = new TFCounter(context, imageSource);
    FIdleTime = new TFIdleTime(context, imageSource);
    FBattery = new TFBattery(context, imageSource);
    FOptions = new TFOptions(context);
    FAbout = new TFAbout(context);
}

void DestroyForms()
{
    // Deleting a pointer that is still null does nothing, so this also clears up after a
    // CreateForms that stopped partway.
    delete FAbout;
    FAbout = nullptr;
    delete FOptions;
    FOptions = nullptr;
    delete FBattery;
    FBattery = nullptr;
    delete FIdleTime;
    FIdleTime = nullptr;
    delete FCounter;
    FCounter = nullptr;
    delete FClock;
    FClock = nullptr;
    delete FMain;
    FMain = nullptr;
}

std::vector<std::pair<const char*, QWidget*>> ExistingForms()
{
    std::vector<std::pair<const char*, QWidget*>> forms;
    if (FMain)
        forms.emplace_back("FMain", FMain);
    if (FClock)
        forms.emplace_back("FClock", FClock);
    if (FCounter)
        forms.emplace_back("FCounter", FCounter);
    if (FIdleTime)
        forms.emplace_back("FIdleTime", FIdleTime);
    if (FBattery)
        forms.emplace_back("FBattery", FBattery);
    if (FOptions)
        forms.emplace_back("FOptions", FOptions);
    if (FAbout)
        forms.emplace_back("FAbout", FAbout);
    return forms;
}

} // namespace quorvane
