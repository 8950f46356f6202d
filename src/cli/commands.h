#pragma once

#include "core/context/app_context.h"
#include "cli/cli.h"

#include <QStringList>
#include <QTextStream>

namespace ovra::cli {

// Each command takes the arguments after its own name.
int settingsCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                    QTextStream& err);
int historyCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                   QTextStream& err);
int logCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
               QTextStream& err);
int devicesCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                   QTextStream& err);

int serveCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                 QTextStream& err);
int sendCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                QTextStream& err);
int textCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                QTextStream& err);

QString usageText();

// Peers need this device's name and id: a first run makes the identity as onboarding would.
bool ensureIdentity(AppContext& context, QTextStream& err);

} // namespace ovra::cli
