// The names both sides of the host bridge use. The host's build reads this file too and
// makes its own constants of it (cmake/bridge_names.cmake), so it stays a list of
// `export const NAME = 'text';`, one to a line: a line of another form stops that build.

// The global property under which the host puts its bridge object.
export const HOST_BRIDGE_PROPERTY = '__vendriloHost';

// A call that carries bytes, or answers with them, is posted to this path at the page's
// own origin: the body holds the bytes, this header the call's message, percent-encoded.
export const BYTES_CALL_PATH = '/__bridge/call';
export const BYTES_CALL_HEADER = 'X-Bridge-Call';
// The type of such a call's answer when it is bytes; any other answer is the reply text.
export const BYTES_ANSWER_TYPE = 'application/octet-stream';

// The operations of the bridge. The host's permission set decides which the page may call.
export const OP_MESSAGE = 'dialog.message';
export const OP_CONFIRM = 'dialog.confirm';
export const OP_PICK_FOLDER = 'dialog.pickFolder';

export const OP_CREATE_FILE = 'fs.create';
export const OP_OPEN_FOR_WRITING = 'fs.open';
export const OP_WRITE = 'fs.write';
export const OP_WRITE_FILE = 'fs.writeFile';
export const OP_WRITE_TEXT_FILE = 'fs.writeTextFile';
export const OP_TRUNCATE = 'fs.truncate';
export const OP_TRUNCATE_HANDLE = 'fs.ftruncate';
export const OP_COPY_FILE = 'fs.copyFile';
export const OP_RENAME = 'fs.rename';
export const OP_REMOVE = 'fs.remove';
export const OP_CREATE_FOLDER = 'fs.mkdir';

// The program's own safety copies, in a folder the host chooses.
export const OP_WRITE_SAFETY_COPY = 'safetyCopies.write';
export const OP_LIST_SAFETY_COPIES = 'safetyCopies.list';
export const OP_READ_SAFETY_COPY = 'safetyCopies.read';

// Whether the program's data folder can take the page's saves.
export const OP_CHECK_DATA_FOLDER = 'dataFolder.check';

// The name the next print dialog suggests for a print to a file.
export const OP_NAME_NEXT_PRINT = 'print.nameNext';

// Stored text the page could not read, kept as files beside the safety copies.
export const OP_KEEP_UNREAD_TEXT = 'unreadTexts.keep';
export const OP_LIST_UNREAD_TEXTS = 'unreadTexts.list';
export const OP_REMOVE_UNREAD_TEXT = 'unreadTexts.remove';
