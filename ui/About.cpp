/*
 * Builds the fixed-size About dialog. A shaded panel at the top holds the title, the icon and a
 * home page link. Three buttons below it each hand one address to the platform's address opener
 * and leave the dialog open. The link is a plain label made to act as a button by an event filter
 * installed on it. The same filter shows a focus frame around the label while it has keyboard
 * focus.
 */
#include "ui/About.h"

#include <QFocusFrame>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/about_addresses.h"
#include "ui/editor_controls.h"
#include "ui/image_list.h"
#include "ui/palette_follower.h"
#include "ui/shaded_panel.h"

using namespace quorvane;

TFAbout::TFAbout(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      context_(context)
{
    setWindowTitle(QStringLiteral("About"));
    setWindowIcon(ImageList::ApplicationIcon());
    setModal(true);
    // The panel fills the top 137 pixels of the 301 by 207 window; the buttons are placed by hand
    // below it, from y 143 to 201.
    setFixedSize(301, 207);
    KeepEightPointFont(*this);

    auto* panel = new ShadedPanel(Qt::white, QColor(238, 244, 253), Qt::Horizontal, this);
    panel->setObjectName(QStringLiteral("W7Panel1"));
    panel->SetBottomLine(QColor(0xa9, 0xbc, 0xd6));
    panel->setGeometry(0, 0, 301, 137);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 12, 8, 14);
    column->setSpacing(8);

    Label10 = new QLabel(QStringLiteral("Quorvane 1.5"), panel);
    QFont title(QStringLiteral("Segoe UI"));
    title.setPixelSize(21);
    title.setBold(true);
    title.setItalic(true);
    Label10->setFont(title);
    Label10->setAlignment(Qt::AlignCenter);

    Image1 = new QLabel(panel);
    Image1->setPixmap(ImageList::ApplicationIcon().pixmap(32, 32));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleName(QStringLiteral("Quorvane"));

    Label2 = new QLabel(QString::fromLatin1(about::HomePageCaption), panel);
    QFont link(QStringLiteral("Segoe UI Light"));
    link.setPixelSize(16);
    link.setUnderline(true);
    Label2->setFont(link);
    FollowPalette(*Label2, QPalette::WindowText,
                  [panel] { return ReadableOn(QColor(0, 0, 128), panel->Shades(), panel->palette()); });
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->setAlignment(Qt::AlignCenter);
    // Reached by Tab after the buttons, with the style's focus frame around
    // it, and opened by Return, Enter or Space as a button is.
    Label2->setFocusPolicy(Qt::TabFocus);
    // A label to a screen reader: it says what pressing it does.
    Label2->setAccessibleDescription(QStringLiteral("Opens the home page in the web browser"));
    Label2->installEventFilter(this);
    // Parented to the dialog and hidden until the link takes focus; eventFilter then attaches it
    // to the label.
    linkFocus_ = new QFocusFrame(this);
    linkFocus_->hide();

    column->addWidget(Label10);
    column->addWidget(Image1);
    column->addWidget(Label2);

    Button3 = new QPushButton(QStringLiteral("Web page"), this);
    Button3->setGeometry(6, 144, 137, 25);
    Button2 = new QPushButton(QStringLiteral("Forum"), this);
    Button2->setGeometry(156, 143, 137, 26);
    Button1 = new QPushButton(QStringLiteral("Donate"), this);
    Button1->setGeometry(6, 175, 287, 26);
    // No button becomes the dialog's default when it takes focus.
    for (QPushButton* b : {Button3, Button2, Button1})
        b->setAutoDefault(false);
    setTabOrder(Button3, Button2);
    setTabOrder(Button2, Button1);
    // Tab runs Web page, Forum, Donate, then the link.
    setTabOrder(Button1, Label2);
    // The window opens with its first button focused, not the link.
    Button3->setFocus();
    connect(Button1, &QPushButton::clicked, this, &TFAbout::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFAbout::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFAbout::Button3Click);
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only the link's events are handled here; everything else goes to QDialog.
    if (watched != Label2)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // Releases of other mouse buttons fall through to QDialog unhandled.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        Label2Click();
        // Returning true consumes the event, so the label does not also process it.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            break;
        Label2Click();
        return true;
    }
    case QEvent::FocusIn:
        linkFocus_->setWidget(Label2);
        linkFocus_->show();
        // Focus changes are only observed; break passes them on, so the label still receives them.
        break;
    case QEvent::FocusOut:
        linkFocus_->setWidget(nullptr);
        linkFocus_->hide();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Each click handler passes one fixed address here, and the dialog itself stays open.
void TFAbout::Open(const char* address) { context_.platform->addressOpener->Open(address); }

void TFAbout::Button1Click() { Open(about::DonationPageAddress); }
void TFAbout::Button2Click() { Open(about::ForumAddress); }
void TFAbout::Button3Click() { Open(about::ProductPageAddress); }
void TFAbout::Label2Click() { Open(about::HomePageAddress); }
