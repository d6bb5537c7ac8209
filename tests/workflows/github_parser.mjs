// GitHub's own parser of workflows, the one its workflow editor uses, on each FILE:
//     node github_parser.mjs FILE...
// Prints one line per error, "NAME: line L, column C: what GitHub says", NAME being the file's
// own name, and exits 1 when there is any; 2 when the parser cannot run (not installed:
// scripts/install-deps installs it).
import { readFileSync } from "node:fs";
import { register } from "node:module";
import { basename } from "node:path";

try {
    register("./json_import_hook.mjs", import.meta.url);
    const parser = await import("@actions/workflow-parser");
    let errors = 0;
    for (const file of process.argv.slice(2)) {
        const name = basename(file);
        const parsed = parser.parseWorkflow({ name, content: readFileSync(file, "utf8") },
                                            new parser.NoOperationTraceWriter());
        // Converting adds what only the whole workflow shows, such as needs: that name no job
        // or make a cycle; it runs only on a workflow that parsed without an error.
        if (parsed.value !== undefined && parsed.context.errors.count === 0) {
            await parser.convertWorkflowTemplate(parsed.context, parsed.value);
        }
        // In a file that is no YAML, the errors after the first follow from it.
        const found = parsed.context.errors.getErrors();
        for (const error of parsed.value === undefined ? found.slice(0, 1) : found) {
            const start = error.range?.start;
            const place = start ? `line ${start.line}, column ${start.column}: ` : "";
            // A YAML error goes on to quote the lines around it.
            const what = error.rawMessage.split("\n")[0].replace(/:$/, "");
            console.log(`${name}: ${place}${what}`);
            errors++;
        }
    }
    process.exitCode = errors ? 1 : 0;
} catch (error) {
    console.error(`github_parser: ${error.stack ?? error}`);
    process.exitCode = 2;
}
