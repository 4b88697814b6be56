#include "support/test_main.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>
#include <QtTest>
#include <cstdio>
#include <vector>

namespace {

struct Entry {
    RavioTest::AppKind kind;
    RavioTest::Factory make;
};

QMap<QString, Entry>& Registry()
{
    static QMap<QString, Entry> registry;
    return registry;
}

} // namespace

int RavioTest::Register(const char* sourceFile, AppKind kind, Factory make)
{
    Registry().insert(QFileInfo(QString::fromUtf8(sourceFile)).completeBaseName(), Entry{kind, std::move(make)});
    return Registry().size();
}

// Qt Test's own main, choosing the class first.
int main(int argc, char** argv)
{
    const QMap<QString, Entry>& registry = Registry();
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!registry.contains(name)) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test arguments]\ntests:", argv[0]);
        for (auto it = registry.cbegin(); it != registry.cend(); ++it)
            std::fprintf(stderr, " %s", qPrintable(it.key()));
        std::fprintf(stderr, "\n");
        return 2;
    }
    // Qt Test sees the program name and the arguments after the class.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    int count = int(args.size());
    args.push_back(nullptr);

    const Entry& entry = registry.value(name);
    std::unique_ptr<QCoreApplication> app;
    if (entry.kind == RavioTest::AppKind::Widgets) {
        QApplication::setAttribute(Qt::AA_Use96Dpi, true);
        app = std::make_unique<QApplication>(count, args.data());
    } else {
        app = std::make_unique<QCoreApplication>(count, args.data());
    }
    // As if the class were a program of its own (job titles, log names).
    QCoreApplication::setApplicationName(name);
    std::unique_ptr<QObject> test = entry.make();
    return QTest::qExec(test.get(), count, args.data());
}
