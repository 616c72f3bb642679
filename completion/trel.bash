# Bash completion for trel: sub-commands, verbs and options.
# The words come from `trel ... --help` of the command typed so far, so every command trel
# registers completes without this file changing, and so do the values of options whose help
# lists them (`params list --form`). Options shared by all commands (--port,
# --printer, ...) come from `trel --help` and complete after a command too.

_trel_help_options()
{
    sed -n 's/^ \{2,\}\(-h,\)\{0,1\}\(--[a-z0-9-]*\).*/\2/p'
}

_trel()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
    --printer-list | --file)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --lang)
        COMPREPLY=($(compgen -W "EN CN TW JP RU PT ES KR" -- "$cur"))
        return
        ;;
    --tool-type)
        COMPREPLY=($(compgen -W "Label Mobile" -- "$cur"))
        return
        ;;
    esac
    local program=${COMP_WORDS[0]}
    # An option whose help lists its values ("--form TEXT:{A,B}") completes them.
    if [[ $prev == --* ]]; then
        local values
        values=$("$program" "${COMP_WORDS[@]:1:COMP_CWORD-2}" --help 2>/dev/null |
            sed -n "s/^ *${prev} [A-Z]*:{\([^}]*\)}.*/\1/p" | tr ',' ' ')
        if [[ -n $values ]]; then
            COMPREPLY=($(compgen -W "$values" -- "$cur"))
            return
        fi
    fi
    local help
    help=$("$program" "${COMP_WORDS[@]:1:COMP_CWORD-1}" --help 2>/dev/null)
    local words
    if [[ $cur == -* ]]; then
        words=$({
            _trel_help_options <<<"$help"
            "$program" --help 2>/dev/null | _trel_help_options
        } | sort -u)
    else
        words=$(sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\) .*/\1/p' <<<"$help")
    fi
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}

complete -o default -F _trel trel
