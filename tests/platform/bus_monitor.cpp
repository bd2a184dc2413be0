/*
 * Watches method calls on one of the test's private buses by running dbus-monitor in pcap mode and
 * reading its output through a file descriptor. The constructor starts the monitor with one match
 * rule per member plus one for a probe, then sends probes until one is captured, so calls made
 * afterwards are seen. ReadAvailable appends bytes to buffer_, steps past the capture header and
 * turns complete records into parsed messages in seen_. Seen drops the probes and waits for enough
 * calls.
 */
#include "bus_monitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace quorvane::testing {
namespace {

const char* const kProbe = "QuorvaneMonitorProbe";
// Sizes of the pcap file header, read once at the start of the stream, and of the header before
// each captured record.
constexpr std::size_t kPcapHeader = 24, kRecordHeader = 16;

// Reads four bytes at the offset in the machine's own byte order; each caller checks that they lie
// inside the string.
std::uint32_t Uint32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Rounds up to a multiple of `to`: Align(19, 8) is 24.
std::size_t Align(std::size_t at, std::size_t to) { return (at + to - 1) / to * to; }

// The member and flags of one little-endian D-Bus message; the header
// fields are walked until the member (code 3) is found.
SeenMessage Parse(const std::string& message)
{
    SeenMessage seen;
    if (message.size() < 16 || message[0] != 'l')
        return seen;
    seen.flags = static_cast<std::uint8_t>(message[2]);
    // Bytes 12 to 15 give the length of the header field array, which starts at byte 16; the end
    // is held to the message's size so a wrong length cannot walk past it.
    const std::size_t end = std::min<std::size_t>(16 + Uint32(message, 12), message.size());
    std::size_t at = 16;
    while (at < end) {
        // Each field is a struct aligned to 8: a code byte, then a variant whose signature is a
        // length byte, that many type characters and a nul.
        at = Align(at, 8);
        if (at + 3 > end)
            break;
        const auto code = static_cast<std::uint8_t>(message[at]);
        const std::size_t signatureLength = static_cast<std::uint8_t>(message[at + 1]);
        const char type = message[at + 2];
        // Skips the code, the length byte, the signature and its nul: 4 bytes for the
        // one-character signature "s".
        at += 2 + signatureLength + 1;
        if (type == 's' || type == 'o') {
            at = Align(at, 4);
            if (at + 4 > end)
                break;
            const std::uint32_t length = Uint32(message, at);
            if (code == 3)
                seen.member = message.substr(at + 4, length);
            // A string or object path value is a 4-aligned length, its bytes and a nul.
            at += 4 + length + 1;
        } else if (type == 'g') {
            // A signature value is a length byte, its characters and a nul.
            at += 1 + static_cast<std::uint8_t>(message[at]) + 1;
        } else if (type == 'u') {
            at = Align(at, 4) + 4;
        } else {
            // Any other type ends the walk and keeps whatever was found so far.
            break;
        }
    }
    return seen;
}

} // namespace

BusMonitor::BusMonitor(PrivateBuses& buses, BusKind bus, const std::vector<std::string>& members)
    : buses_(buses), bus_(bus)
{
    std::vector<std::string> argv{"/usr/bin/dbus-monitor", "--address", buses.Address(bus), "--pcap"};
    for (const std::string& member : members)
        argv.push_back("type='method_call',member='" + member + "'");
    // Probe calls match a rule of their own, so the monitor reports them whatever members were
    // asked for.
    argv.push_back(std::string("type='method_call',member='") + kProbe + "'");
    if (!monitor_.Start(argv, &fd_)) {
        error_ = "cannot start /usr/bin/dbus-monitor (package dbus-bin)";
        return;
    }
    // Probe until the monitor reports the probe: from then on it sees
    // every call that follows.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QDBusMessage probe =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/"),
                                           QStringLiteral("org.quorvane.Test"), QString::fromLatin1(kProbe));
        // Auto-start is switched off for the probe; the call waits at most 1 s for a reply before
        // the output is read for 200 ms.
        probe.setAutoStartService(false);
        buses_.Control(bus_).call(probe, QDBus::Block, 1000);
        ReadAvailable(200);
        for (const auto& message : seen_)
            if (message.member == kProbe) {
                // Everything captured before the probe, the probe included, is dropped, so Seen
                // counts only calls made after the constructor returns.
                seen_.clear();
                return;
            }
    }
    error_ = "dbus-monitor did not start listening";
}

BusMonitor::~BusMonitor()
{
    // fd_ stays -1 when the monitor never started.
    if (fd_ >= 0)
        close(fd_);
}

bool BusMonitor::ReadAvailable(int waitMs)
{
    pollfd poller{fd_, POLLIN, 0};
    bool any = false;
    // Only the first poll waits up to waitMs; once bytes have arrived it polls without waiting and
    // takes only what is already there.
    while (poll(&poller, 1, any ? 0 : waitMs) > 0 && (poller.revents & POLLIN)) {
        char chunk[4096];
        const ssize_t got = read(fd_, chunk, sizeof chunk);
        if (got <= 0)
            break;
        buffer_.append(chunk, static_cast<std::size_t>(got));
        any = true;
    }
    // A parsed_ of 0 means the 24-byte file header has not been passed; from then on parsed_ marks
    // the start of the next record.
    if (parsed_ == 0 && buffer_.size() >= kPcapHeader)
        parsed_ = kPcapHeader;
    while (parsed_ >= kPcapHeader && buffer_.size() >= parsed_ + kRecordHeader) {
        // Bytes 8 to 11 of a record header give its captured length; a record not yet wholly read
        // stays in the buffer for a later call.
        const std::uint32_t length = Uint32(buffer_, parsed_ + 8);
        if (buffer_.size() < parsed_ + kRecordHeader + length)
            break;
        seen_.push_back(Parse(buffer_.substr(parsed_ + kRecordHeader, length)));
        parsed_ += kRecordHeader + length;
    }
    return any;
}

std::vector<SeenMessage> BusMonitor::Seen(std::size_t count, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        std::vector<SeenMessage> calls;
        // seen_ keeps every call since the probe, so count is a total over all calls to Seen, not
        // a number of new calls.
        for (const auto& message : seen_)
            if (message.member != kProbe)
                calls.push_back(message);
        if (calls.size() >= count || deadline.hasExpired())
            return calls;
        ReadAvailable(100);
    }
}

} // namespace quorvane::testing
