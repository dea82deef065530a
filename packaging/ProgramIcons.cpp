// quillet-icons FOLDER SIZE...: writes the program's own picture (the one its windows and its
// about box show) as FOLDER/<size>x<size>/apps/quillet.png for each size, the layout of the
// desktop's hicolor icon theme. Runs at build time without a display.
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "ImageList.h"

namespace {

bool writeIcon(const std::filesystem::path& folder, int size) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path target = folder / name / "apps" / "quillet.png";
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        std::cerr << "quillet-icons: " << target.parent_path() << ": " << error.message() << "\n";
        return false;
    }
    // written beside the target and renamed over it
    QSaveFile file(QString::fromStdString(target.string()));
    const QImage picture = quillet::ui::programPicture(size).toImage();
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "PNG") || !file.commit()) {
        std::cerr << "quillet-icons: cannot write " << target << ": "
                  << file.errorString().toStdString() << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::cerr << "usage: quillet-icons FOLDER SIZE...\n";
        return 2;
    }
    // pictures need a GUI application, but no screen
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 8 || size > 1024) {
            std::cerr << "quillet-icons: not a size: " << argv[i] << "\n";
            return 2;
        }
        if (!writeIcon(argv[1], static_cast<int>(size)))
            return 1;
    }
    return 0;
}
