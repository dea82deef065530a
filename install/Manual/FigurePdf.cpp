// The pictures of the user's guide for groff's PDF output, which takes pictures as PDF files
// only: each PNG screenshot becomes a one-page PDF holding the PNG's compressed pixels as they
// are (PDF reads PNG's filtered zlib stream itself), and figures.tmac gives each picture's
// pixel size in the registers fig-<name>-w and fig-<name>-h.
//
//   quillet_figure_pdf OUTPUT_FOLDER PICTURE.png ...
//
// Takes 8-bit grey or RGB pictures without interlacing, as the screenshots are.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// pixels is still PNG's zlib stream, with a filter byte in front of each row. pdfOf passes it to
// the PDF unchanged.
struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    int colours = 0;     // 1 grey, 3 RGB
    std::string pixels;  // the IDAT chunks' data, joined
};

// Reads four bytes as an unsigned big-endian number, so 00 00 01 2C gives 300. It throws when
// fewer than four bytes remain.
uint32_t bigEndian(const std::string& bytes, size_t at) {
    if (at + 4 > bytes.size())
        throw std::runtime_error("it ends inside a chunk");
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

Picture readPng(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("it cannot be read");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file shorter than the eight-byte signature compares unequal and is refused.
    if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        throw std::runtime_error("it is not a PNG file");
    Picture picture;
    // Each chunk holds a 4-byte length, a 4-byte type, its data and a 4-byte CRC, hence 12 +
    // length bytes per chunk. The CRC is not checked. The loop ends when fewer than 8 bytes
    // remain.
    for (size_t at = 8; at + 8 <= bytes.size();) {
        const uint32_t length = bigEndian(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        if (at + 12 + length > bytes.size())
            throw std::runtime_error("it ends inside the chunk " + type);
        const std::string data = bytes.substr(at + 8, length);
        if (type == "IHDR") {
            picture.width = bigEndian(data, 0);
            picture.height = bigEndian(data, 4);
            // data.at and bigEndian throw on an IHDR shorter than 13 bytes. main reports that like
            // any other error.
            const int depth = static_cast<unsigned char>(data.at(8));
            const int colourType = static_cast<unsigned char>(data.at(9));
            const int interlace = static_cast<unsigned char>(data.at(12));
            // Only colour types 0 (grey) and 2 (RGB) pass, because the image dictionary declares
            // one or three components with no palette or alpha.
            if (depth != 8 || (colourType != 0 && colourType != 2) || interlace != 0)
                throw std::runtime_error(
                    "only 8-bit grey or RGB pictures without interlacing are taken");
            picture.colours = colourType == 2 ? 3 : 1;
        } else if (type == "IDAT") {
            // All IDAT chunks together form one zlib stream. Every other chunk type is skipped.
            picture.pixels += data;
        }
        at += 12 + length;
    }
    // A file without IHDR keeps width 0 and is refused here.
    if (picture.width == 0 || picture.height == 0 || picture.pixels.empty())
        throw std::runtime_error("it holds no picture");
    return picture;
}

// A one-page PDF the size of the picture (one pixel to a point) showing it.
std::string pdfOf(const Picture& picture) {
    // Objects are numbered from 1 in push order: catalog, pages, page, image, content. The "N 0 R"
    // references depend on that order.
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " +
                      std::to_string(picture.width) + " " + std::to_string(picture.height) +
                      "] /Resources << /XObject << /Im1 4 0 R >> >> /Contents 5 0 R >>");
    // Predictor 15 with Colors and Columns tells the reader that each row starts with a PNG filter
    // byte. A 640-wide RGB row is 1 + 1920 bytes.
    objects.push_back(
        "<< /Type /XObject /Subtype /Image /Width " + std::to_string(picture.width) + " /Height " +
        std::to_string(picture.height) + " /ColorSpace " +
        (picture.colours == 3 ? "/DeviceRGB" : "/DeviceGray") +
        " /BitsPerComponent 8 /Filter /FlateDecode /DecodeParms << /Predictor 15 /Colors " +
        std::to_string(picture.colours) + " /BitsPerComponent 8 /Columns " +
        std::to_string(picture.width) + " >> /Length " + std::to_string(picture.pixels.size()) +
        " >>\nstream\n" + picture.pixels + "\nendstream");
    // The cm matrix stretches the image's unit square to width by height points.
    const std::string content = "q " + std::to_string(picture.width) + " 0 0 " +
                                std::to_string(picture.height) + " 0 0 cm /Im1 Do Q";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");

    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Each object's byte offset is recorded before it is written, for the cross-reference
        // table.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the free-list head. Each object then gets a 20-byte entry: a 10-digit offset,
    // generation 00000 and "n", so offset 9 gives "0000000009 00000 n ".
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    // startxref gives the byte offset of the "xref" keyword.
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// Writes text to path through a temporary file and a rename.
void writeFile(const fs::path& path, const std::string& text) {
    // Writing to "<name>.part" and renaming means path never holds a half-written file. After a
    // failed write the .part file stays behind.
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw std::runtime_error("cannot write " + part.string());
    }
    fs::rename(part, path);
}

}  // namespace

int main(int argc, char* argv[]) {
    // At least one picture is needed after the output folder.
    if (argc < 3) {
        std::cerr << "usage: quillet_figure_pdf OUTPUT_FOLDER PICTURE.png ...\n";
        return 2;
    }
    const fs::path output = argv[1];
    std::ostringstream sizes;
    // A line starting with .\" is a groff comment.
    sizes << ".\\\" The pixel sizes of the user's guide's pictures (made by quillet_figure_pdf).\n";
    try {
        fs::create_directories(output);
        for (int i = 2; i < argc; ++i) {
            const fs::path png = argv[i];
            Picture picture;
            try {
                // The error is prefixed with the picture's path, as in "shot.png: it is not a PNG
                // file".
                picture = readPng(png);
            } catch (const std::exception& error) {
                throw std::runtime_error(png.string() + ": " + error.what());
            }
            // The file's stem names both the PDF and the registers, so "pics/main-window.png"
            // gives main-window.pdf, fig-main-window-w and fig-main-window-h.
            const std::string name = png.stem().string();
            writeFile(output / (name + ".pdf"), pdfOf(picture));
            sizes << ".nr fig-" << name << "-w " << picture.width << "\n"
                  << ".nr fig-" << name << "-h " << picture.height << "\n";
        }
        // figures.tmac is written only after every picture has succeeded. A failure stops the run
        // with exit code 1, and PDFs already written remain.
        writeFile(output / "figures.tmac", sizes.str());
    } catch (const std::exception& error) {
        std::cerr << "quillet_figure_pdf: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
