// A module hook for Node: @actions/workflow-parser imports its JSON schemas without the import
// attribute that Node requires of a JSON module, so each .json file is handed over as a module
// whose default export is its content.
import { readFile } from "node:fs/promises";

export async function load(url, context, nextLoad) {
    if (!url.endsWith(".json")) {
        return nextLoad(url, context);
    }
    const text = await readFile(new URL(url), "utf8");
    return { format: "module", shortCircuit: true, source: `export default ${text};` };
}
