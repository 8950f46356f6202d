/*
 * Gives QML one process-wide Wrapper singleton: install stores a weak pointer to a C++-made
 * object, and the engine's factory create returns it. Objects handed to QML are marked C++-owned
 * so the JavaScript garbage collector does not delete them.
 */
#include "wrapper/wrapper_context.h"

#include "core/context/app_context.h"
#include "wrapper/app_wrapper_state.h"
#include "wrapper/shared_content.h"

#include <QPointer>

namespace ovra {

namespace {

QPointer<WrapperContext>& installed()
{
    // This is a QPointer, so once the installed context is destroyed, create returns null. Calling
    // create before install likewise returns null.
    static QPointer<WrapperContext> instance;
    return instance;
}

} // namespace

WrapperContext::WrapperContext(AppContext& context, QStringList sharedFiles,
                               std::optional<QString> sharedText, QObject* parent)
    : QObject(parent), m_context(context),
      m_shared(new SharedContent(context.platform(), std::move(sharedFiles), std::move(sharedText), this))
{
    QJSEngine::setObjectOwnership(m_shared, QJSEngine::CppOwnership);
}

WrapperContext::~WrapperContext() = default;

void WrapperContext::install(WrapperContext* instance)
{
    installed() = instance;
}

WrapperContext* WrapperContext::create(QQmlEngine*, QJSEngine*)
{
    WrapperContext* instance = installed();
    if (instance)
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

AppWrapperState* WrapperContext::createGate(QObject* owner)
{
    // The gate's lifetime follows owner through Qt parenting, not QML.
    auto* gate = new AppWrapperState(m_context.platform(), m_context.settings(), owner);
    QJSEngine::setObjectOwnership(gate, QJSEngine::CppOwnership);
    return gate;
}

} // namespace ovra
