#include "data_folder.hpp"

#include <system_error>
#include <utility>

#include "file_write_steps.hpp"

namespace vendrilo {

namespace {

DataFolderState stateOf(const std::filesystem::path& folder, bool probe,
                        std::uint64_t minimumRoom) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && !fs::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) return {DataFolderState::Problem::notWritable, error.message(), {}, {}};
  DataFolderState state;
  const auto space = fs::space(folder, error);
  if (!error) state.freeBytes = space.available;
  if (data_folder_system::readOnlyVolume(folder)) {
    state.problem = DataFolderState::Problem::readOnly;
  } else if (state.freeBytes && *state.freeBytes < minimumRoom) {
    state.problem = DataFolderState::Problem::full;
  } else if (probe) {
    // Named as a write's temporary file, so one left by a crash is removed as those are.
    auto probed = data_folder_system::probeWrite(folder, file_write_steps::temporaryName());
    state.problem = probed.problem;
    state.detail = std::move(probed.detail);
  }
  return state;
}

}  // namespace

DataFolderState checkDataFolder(const std::filesystem::path& folder, bool probe,
                                std::uint64_t minimumRoom) {
  auto state = stateOf(folder, probe, minimumRoom);
  state.folder = folder.string();
  return state;
}

std::string_view problemName(DataFolderState::Problem problem) {
  switch (problem) {
    case DataFolderState::Problem::none:
      return "none";
    case DataFolderState::Problem::full:
      return "full";
    case DataFolderState::Problem::readOnly:
      return "read-only";
    case DataFolderState::Problem::notWritable:
      break;
  }
  return "not-writable";
}

}  // namespace vendrilo
