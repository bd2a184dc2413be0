// Build-time tool: draws SVG pictures at fixed sizes and writes them as a C++
// source of premultiplied ARGB32 pixels, so that the program shows its own
// artwork without loading an SVG renderer or decoding anything:
//   render_icons <output.cpp> --sizes=16,32 <picture.svg>... [--sizes=... <picture.svg>...]
// Each picture is drawn at the sizes named last before it.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    // The tool needs at least the output, one --sizes option and one picture, and fewer arguments
    // exit with status 2, the same as a bad size.
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icons <output.cpp> --sizes=16,32 <picture.svg>...\n");
        return 2;
    }
    QString arrays;
    QString table;
    QTextStream pixels(&arrays);
    QTextStream entries(&table);
    QList<int> sizes;
    int count = 0;
    // Arguments are read in order, so each --sizes option applies to the pictures after it. A
    // picture that comes before any --sizes option yields no entries.
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument.startsWith(QLatin1String("--sizes="))) {
            // A new --sizes option replaces the earlier list rather than adding to it.
            sizes.clear();
            for (const QString& text : argument.mid(8).split(QLatin1Char(','))) {
                bool ok = false;
                const int size = text.toInt(&ok);
                // Only sizes from 1 to 512 are accepted. Text such as 16x, or the empty piece left
                // by a trailing comma, fails toInt and stops the tool.
                if (!ok || size <= 0 || size > 512) {
                    std::fprintf(stderr, "render_icons: not a size: %s\n", qPrintable(text));
                    return 2;
                }
                sizes.append(size);
            }
            continue;
        }
        QSvgRenderer renderer(argument);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "render_icons: cannot read %s\n", argv[i]);
            return 1;
        }
        // completeBaseName drops only the last suffix, so icons/lock.dark.svg is listed as
        // lock.dark.
        const QString name = QFileInfo(argument).completeBaseName();
        for (const int size : sizes) {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // The image is cleared to transparent first, since a new QImage's pixels are not set,
            // and render scales the whole SVG to fill the square.
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter);
            // The painter is ended before the pixels are read.
            painter.end();
            // Arrays are numbered by count across all pictures and sizes, so no two share a name.
            pixels << "const std::uint32_t picture" << count << "[] = {";
            for (int y = 0; y < size; ++y) {
                // Each pixel is written as one native 32-bit word, with alpha in the top byte and
                // premultiplied colour below it.
                const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
                pixels << "\n   ";
                for (int x = 0; x < size; ++x)
                    pixels << " 0x" << QString::number(line[x], 16) << ",";
            }
            pixels << "\n};\n";
            // Adds one table row for each image drawn, giving its name, size and array, in the
            // order the images were drawn.
            entries << "    {\"" << name << "\", " << size << ", picture" << count << "},\n";
            ++count;
        }
    }
    // The output is opened only after every picture has been drawn, so an earlier failure leaves
    // any existing file as it was.
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "render_icons: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream source(&out);
    source << "// Drawn by resources/render_icons.cpp from resources/icons/*.svg.\n"
           << "#include \"ui/picture_data.h\"\n\nnamespace quorvane {\nnamespace {\n\n"
           << arrays << "\n} // namespace\n\nconst PictureData kPictureData[] = {\n"
           << table << "};\nconst std::size_t kPictureDataCount = " << count << ";\n\n} // namespace quorvane\n";
    // Returns status 1 if any text failed to reach the file.
    return source.status() == QTextStream::Ok && out.flush() ? 0 : 1;
}
