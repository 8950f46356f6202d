// Qt Quick Test runner for the component kit: one ctest entry per tst_*.qml (-input FILE).
#include "components_init.h"
#include "font_loader.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest/quicktest.h>


namespace {

// Lets tests ask whether a bundled font really holds a glyph (QML cannot).
class FontProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE bool hasFamily(const QString& family) const
    {
        return QFontDatabase::families().contains(family);
    }

    Q_INVOKABLE bool hasGlyph(const QString& family, int weight, int codePoint) const
    {
        QFont font(family);
        font.setWeight(static_cast<QFont::Weight>(weight));
        // Only the named family: no fallback may supply the glyph.
        font.setStyleStrategy(QFont::NoFontMerging);
        return QFontMetricsF(font).inFontUcs4(static_cast<uint>(codePoint));
    }

    Q_INVOKABLE QString resolvedStyle(const QString& family, int weight) const
    {
        QFont font(family);
        font.setWeight(static_cast<QFont::Weight>(weight));
        return QFontInfo(font).styleName();
    }
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void applicationAvailable() { m_families = ovra::ui::loadBundledFonts(); }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        ovra::ui::prepareEngine(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fontProbe"), new FontProbe(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("bundledFamilies"), m_families);
    }

private:
    QStringList m_families;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(ovra_components, Setup)

#include "qml_test_main.moc"
