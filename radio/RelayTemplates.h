// Relay templates: every cell of a radio relay page in a named file of 198 little-endian 32-bit
// reaction indexes (792 bytes: the 180 event cells, output outermost, then partition, then event;
// then the 18 state cells, output, then state), kept as name + ".rtmpl" in one folder. A template
// fits any relay page. File work on the interface thread.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace nvx {

inline constexpr const char* kRelayTemplatesFolder = "RelayTemplates";
inline constexpr const char* kRelayTemplateExtension = ".rtmpl";
inline constexpr std::size_t kRelayTemplateRecords = 198;
inline constexpr std::size_t kRelayTemplateBytes = 4 * kRelayTemplateRecords;

using RelayTemplate = std::array<int, kRelayTemplateRecords>;

// The relay page's cell names in record order.
const std::vector<std::string>& RelayTemplateCells();

std::string EncodeRelayTemplate(const RelayTemplate& records);
// Nothing for a file of another size or with an index outside 0..12: such a file would put
// reactions into the cells that no picture and no wire code stands for.
std::optional<RelayTemplate> DecodeRelayTemplate(const std::string& bytes);

// Why a name cannot be a template's (its file would land outside the folder, or have no name);
// empty when it can.
std::string RelayTemplateNameProblem(const std::string& name);

class RelayTemplateStore {
public:
    explicit RelayTemplateStore(std::filesystem::path folder = {}) : folder_(std::move(folder)) {}

    const std::filesystem::path& Folder() const { return folder_; }
    void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

    // The names of the folder's templates, as the file system lists them.
    std::vector<std::string> List() const;
    // The listed name equal to `name` without regard to letter case, if any.
    std::optional<std::string> FindNoCase(const std::string& name) const;
    // Writes the template afresh, creating the folder if needed; false with the reason.
    bool Save(const std::string& name, const RelayTemplate& records, std::string& error) const;
    // Nothing with an empty reason when there is no such file; nothing with a reason when it is damaged.
    std::optional<RelayTemplate> Load(const std::string& name, std::string& error) const;
    bool Remove(const std::string& name) const;
    bool Rename(const std::string& from, const std::string& to, std::string& error) const;

private:
    std::filesystem::path PathOf(const std::string& name) const;

    std::filesystem::path folder_;
};

} // namespace nvx
