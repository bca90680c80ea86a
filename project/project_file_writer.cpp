// The project file as the authoring tool writes it: the rows of the row table, each
// the exact mirror of what CProjectSettings::Load reads.
#include "project/project_file_writer.h"

#include "payload/archive_writer.h"
#include "project/project_rows.h"

namespace {

// A view over the string's own buffer; it is valid only while that string lives and is unchanged.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Walks the row table once and appends each stored row's values to the byte vector through out_,
// in the order the reader consumes them. It holds references to the content, which must outlive
// it.
class ProjectFileWriter {
public:
    ProjectFileWriter(const ProjectFileContent& content, std::vector<std::uint8_t>& bytes)
        : c_(content), o_(content.options), out_(bytes) {}

    void Write() {
        // This is the same StoredIn test the reader applies, but c_.formatVersion stays fixed for
        // the whole walk, so rows newer than the written version leave no bytes.
        for (const ProjectRow& row : ProjectRows())
            if (StoredIn(row, c_.formatVersion)) Row(row);
    }

private:
    void Row(const ProjectRow& row);
    void Option(const ProjectRow& row);
    void Stored(const ProjectRow& row);
    void Plugins();
    void Icon();
    void SkinBitmaps(const ProjectRow& row);
    void SkinValues(const ProjectRow& row);
    void Item(const ProjectFileItem& item);
    void Support(const ProjectFileSupport& support);

    // An absent name yields an empty string, so the file still gets a block, just an empty one.
    std::string EmbeddedBytes(const char* name) const {
        auto found = c_.embeddedBytes.find(name);
        return found == c_.embeddedBytes.end() ? std::string() : found->second;
    }

    const ProjectFileContent& c_;
    const ProjectOptions& o_;
    ArchiveWriter out_;
};

void ProjectFileWriter::Row(const ProjectRow& row) {
    switch (row.kind) {
    case RowKind::Option: Option(row); break;
    case RowKind::StoredInteger:
    case RowKind::StoredText:
    case RowKind::StoredTime: Stored(row); break;
    case RowKind::FormatVersion: out_.Int32(c_.formatVersion); break;
    case RowKind::Plugins: Plugins(); break;
    case RowKind::Icon: Icon(); break;
    case RowKind::SkinBitmaps: SkinBitmaps(row); break;
    case RowKind::SkinValues: SkinValues(row); break;
    case RowKind::MovieItems:
        // A count, then that many records; the reader reads as many records as the count says.
        out_.Int32(static_cast<int>(c_.items.size()));
        for (const auto& item : c_.items) Item(item);
        break;
    case RowKind::SupportFiles:
        out_.Int32(static_cast<int>(c_.supportFiles.size()));
        for (const auto& support : c_.supportFiles) Support(support);
        break;
    }
}

void ProjectFileWriter::Option(const ProjectRow& row) {
    switch (row.option) {
    case OptionKind::Integer:
    case OptionKind::Flag:
    case OptionKind::Colour: out_.Int32(o_.*row.integer); break;
    case OptionKind::Real: out_.Real32(o_.*row.real); break;
    case OptionKind::Text: out_.String(o_.*row.text); break;
    case OptionKind::File:
        out_.String(o_.*row.text);
        // The block is written only under the same condition the reader tests on the options it
        // has already read, which keeps both sides in step. The string EmbeddedBytes returns lives
        // until the end of this statement, so the span stays valid while Block runs.
        if (row.when.Holds(o_)) out_.Block(AsBytes(EmbeddedBytes(row.name)));
        break;
    }
}

// A value the player does not keep, or a run of reserved ones written as their
// default.
void ProjectFileWriter::Stored(const ProjectRow& row) {
    // A row with a member pointer writes that content value; a reserved row writes its default
    // count times, so Reserved(StoredInteger, 4) gives four Int32 zeros.
    for (int i = 0; i < row.count; ++i) {
        if (row.kind == RowKind::StoredInteger)
            out_.Int32(row.storedInteger ? c_.*row.storedInteger : row.defaultInteger);
        else if (row.kind == RowKind::StoredText)
            out_.String(row.storedText ? c_.*row.storedText : std::string(row.defaultText));
        else
            out_.TimeStamp(row.storedTime ? c_.*row.storedTime : row.defaultInteger);
    }
}

void ProjectFileWriter::Plugins() {
    // A 0/1 flag comes first, and the count and pairs follow only when there are plug-ins,
    // matching ReadPlugins, which stops after a 0.
    out_.Int32(c_.plugins.empty() ? 0 : 1);
    if (c_.plugins.empty()) return;
    out_.Int32(static_cast<int>(c_.plugins.size()));
    for (const auto& plugin : c_.plugins) {
        out_.String(plugin.name);
        out_.Block(AsBytes(plugin.bytes));
    }
}

void ProjectFileWriter::Icon() {
    out_.Int32(c_.customIcon);
    out_.String(c_.iconPath);
    // The block follows only a non-zero customIcon, which is the test ReadIcon makes before
    // extracting.
    if (c_.customIcon != 0) out_.Block(AsBytes(c_.iconBytes));
}

void ProjectFileWriter::SkinBitmaps(const ProjectRow& row) {
    // When the window mode is Skinned, all five bitmaps go out in stored order, the main one and
    // then the four siblings; otherwise the row writes nothing.
    if (!row.when.Holds(o_)) return;
    for (const auto& bitmap : c_.skinBitmaps) out_.Block(AsBytes(bitmap));
}

void ProjectFileWriter::SkinValues(const ProjectRow& row) {
    auto values = SkinValuesInStoredOrder(c_.skin);
    for (int i = row.first; i < row.first + row.count; ++i) out_.Int32(values[i]);
}

void ProjectFileWriter::Item(const ProjectFileItem& item) {
    // Each playlist record opens with the integer 1, as each support record does.
    out_.Int32(1);
    out_.String(item.name);
    out_.String(item.path);
    out_.Block(AsBytes(item.bytes));
    out_.Int32(item.isPicture);
    out_.Int32(item.width);
    out_.Int32(item.height);
    out_.Int32(item.advanceMode);
    out_.Real32(item.duration);
}

void ProjectFileWriter::Support(const ProjectFileSupport& support) {
    out_.Int32(1);
    out_.String(support.name);
    out_.String(support.path);
    out_.Block(AsBytes(support.bytes));
}

}  // namespace

std::vector<std::uint8_t> WriteProjectFile(const ProjectFileContent& content) {
    std::vector<std::uint8_t> bytes;
    ProjectFileWriter(content, bytes).Write();
    return bytes;
}
