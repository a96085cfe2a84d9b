// SPDX-FileCopyrightText: 2026-2027 The road-quizzes developers
// SPDX-License-Identifier: GPL-2.0-or-later

// playwright-core for the page tests and the page figures, from the folder npm
// ci installed it into (NPM_PREFIX: a build folder's node/, holding package.json
// and node_modules). An import by name would look beside this file, in the
// source tree, and ES module imports ignore NODE_PATH; a require made for that
// folder resolves it there.
import {createRequire} from 'node:module';
import {join, resolve} from 'node:path';

const prefix = process.env.NPM_PREFIX;
if (!prefix) throw new Error('NPM_PREFIX is not set: the folder where npm ci installed package.json (build/node)');
export const {chromium} = createRequire(join(resolve(prefix), 'package.json'))('playwright-core');
