// A Qt image-format plug-in as another user could plant it beside the
// program: once loaded into a process it writes a line to
// $VARKELL_PLANTED_MARKER. The tests check that it never runs.

#include <QImageIOPlugin>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

__attribute__((constructor)) void tellLoaded() {
    const char* marker = std::getenv("VARKELL_PLANTED_MARKER");
    if (marker == nullptr) return;
    if (FILE* file = std::fopen(marker, "a")) {
        std::fprintf(file, "planted code ran as uid %d\n", static_cast<int>(::getuid()));
        std::fclose(file);
    }
}

}  // namespace

class PlantedImagePlugin final : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "planted_image_plugin.json")

public:
    Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "planted_image_plugin.moc"
