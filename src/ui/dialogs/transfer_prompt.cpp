/*
 * Keeps one transfer request and its dialog state until the user decides. Every decision path goes
 * through decide(), which latches m_decided so that decided is emitted at most once, carrying the
 * trust box as it stood at that moment.
 */
#include "ui/dialogs/transfer_prompt.h"

#include "store/settings.h"

namespace ovra::ui {

TransferPrompt::TransferPrompt(QObject* parent) : QObject(parent) {}

TransferPrompt::TransferPrompt(const TransferRequest& request, const settings::Settings& settings,
                               QObject* parent)
    : QObject(parent), m_request(request),
      m_trust(settings.get(settings::Trusted).contains(request.id))
{
}

QString TransferPrompt::sentenceFor(const TransferRequest& request)
{
    return QStringLiteral("\"%1\" wants to send you %2 %3.")
        .arg(request.name, QString::number(request.fileCount),
             // "0 files", "1 file", "2 files".
             request.fileCount == 1 ? QStringLiteral("file") : QStringLiteral("files"));
}

void TransferPrompt::setName(const QString& name)
{
    if (name == m_request.name)
        return;
    m_request.name = name;
    emit requestChanged();
}

void TransferPrompt::setFileCount(int count)
{
    if (count == m_request.fileCount)
        return;
    m_request.fileCount = count;
    emit requestChanged();
}

void TransferPrompt::setDeviceId(const QString& id)
{
    if (id == m_request.id)
        return;
    m_request.id = id;
    emit requestChanged();
}

void TransferPrompt::setTrustNextTime(bool trust)
{
    // After a decision the box is frozen, so trustNextTime keeps matching the trust value that
    // decided carried.
    if (trust == m_trust || m_decided)
        return;
    m_trust = trust;
    emit trustNextTimeChanged();
}

void TransferPrompt::accept()
{
    decide(true);
}

void TransferPrompt::decline()
{
    // While the box is ticked the decline is ignored; dismiss() still refuses in that state.
    if (m_trust)
        return;
    decide(false);
}

void TransferPrompt::dismiss()
{
    decide(false);
}

void TransferPrompt::decide(bool accepted)
{
    // Later calls after the first decision do nothing, whichever of accept, decline or dismiss
    // they come from.
    if (m_decided)
        return;
    m_decided = true;
    m_accepted = accepted;
    // decidedChanged goes out first, so bindings show the final state before handlers of decided
    // run.
    emit decidedChanged();
    emit decided(accepted, m_trust);
}

} // namespace ovra::ui
