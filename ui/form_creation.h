#pragma once

#include <QStringList>
#include <utility>
#include <vector>

#include "ui/app_context.h"
#include "ui/forms.h"

class QWidget;

namespace quorvane {

// Creates the seven windows once each, in their fixed order, into FMain ...
// FAbout. arguments: the command line without the program's path. A
// constructor's exception escapes, after the windows made so far are kept
// for DestroyForms.
void CreateForms(AppContext& context, const QStringList& arguments);

// Deletes the windows in the reverse order and clears the references.
void DestroyForms();

// The windows that exist, with their reference names, in creation order.
std::vector<std::pair<const char*, QWidget*>> ExistingForms();

} // namespace quorvane
