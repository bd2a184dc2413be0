/*
 * Gives the Linux back end its address opener, which hands the address to Qt's desktop services as
 * a URL and discards whether opening worked.
 */
#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "platform/linux/linux_backends.h"

namespace quorvane::linux_backend {
namespace {

class DesktopAddressOpener : public AddressOpener {
public:
    void Open(const std::string& address) override { QDesktopServices::openUrl(QUrl(QString::fromStdString(address))); }
};

} // namespace

std::unique_ptr<AddressOpener> CreateAddressOpener() { return std::make_unique<DesktopAddressOpener>(); }

} // namespace quorvane::linux_backend
